// The floor the desktop game's own figures are read against: a bare SDL window opened as the
// game opens its own (engine::SdlWindow: resizable, HiDPI-aware, 600 x 800, an accelerated
// vsynced renderer, else SDL's software one), with nothing of the game in the process.
//
//     bare_window [--mode first-frame|idle|clear-present|keys] [--seconds N]
//                 [--present-log FILE]
//
//   first-frame    presents one cleared frame and exits
//   idle           then waits N seconds (default 10) for events, as a still screen does
//   clear-present  then clears and presents at 60 Hz for N seconds, as a busy screen does
//   keys           the floor of keystroke-to-screen latency: for N seconds, waits for typed
//                  characters and draws a glyph for each as it comes, straight into the
//                  window's own pixels (as the game's CPU path presents), then presents;
//                  with --present-log a line a present in the replay tool's words
//                  ("present NS START_NS TEXTS", after "mark typing NS" once ready)
//
// It prints what the process cost in the replay tool's --window words (ProcessStats):
//
//     baseline idle cpu=0.004s wall=10.00s core=0.04% frames=1 presented=1 peak-rss=91.2MB
//     baseline first-frame 110ms
//     baseline peak-rss 91.2MB
//     baseline renderer opengl
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProcessStats.h"

namespace {

using replay::ProcessStats;

constexpr const char* kUsage =
    "usage: bare_window [--mode first-frame|idle|clear-present|keys] [--seconds N]\n"
    "                   [--present-log FILE]\n";

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntil(double seconds) {
    using namespace std::chrono;
    std::this_thread::sleep_until(
        steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
}

void drainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void clearAndPresent(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Waits for typed characters for `seconds`, each drawn as a small glyph of blocks (its bits)
// on a row that wraps, and presented at once.
int typedKeys(SDL_Window* window, double seconds, std::FILE* log) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        std::fprintf(stderr, "bare_window: no window surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    SDL_StartTextInput();
    if (log) {
        std::fprintf(log, "mark typing %lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(log);
    }
    const Uint32 ink = SDL_MapRGB(surface->format, 255, 255, 255);
    const double end = steadySeconds() + seconds;
    unsigned long long texts = 0;
    SDL_Event e;
    for (double now = steadySeconds(); now < end; now = steadySeconds()) {
        if (!SDL_WaitEventTimeout(&e, static_cast<int>((end - now) * 1000) + 1)) continue;
        if (e.type != SDL_TEXTINPUT) continue;
        const std::int64_t start = monotonicNs();
        ++texts;
        constexpr int kCell = 16, kPerRow = 30;
        const int x0 = 8 + int((texts - 1) % kPerRow) * kCell;
        const int y0 = 8 + int((texts - 1) / kPerRow % 40) * kCell;
        const SDL_Rect cell{x0, y0, kCell, kCell};
        SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, 0, 0, 0));
        const auto bits = static_cast<unsigned char>(e.text.text[0]);
        for (int b = 0; b < 8; ++b)
            if (bits & (1u << b)) {
                const SDL_Rect block{x0 + (b % 4) * 3, y0 + (b / 4) * 6, 3, 6};
                SDL_FillRect(surface, &block, ink);
            }
        SDL_UpdateWindowSurfaceRects(window, &cell, 1);
        if (log)
            std::fprintf(log, "present %lld %lld %llu\n", static_cast<long long>(monotonicNs()),
                         static_cast<long long>(start), texts);
    }
    std::printf("baseline keys texts=%llu\n", texts);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "idle";
    double seconds = 10;
    std::string presentLog;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mode" && i + 1 < argc) {
            mode = argv[++i];
        } else if (arg == "--present-log" && i + 1 < argc) {
            presentLog = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (mode != "first-frame" && mode != "idle" && mode != "clear-present" && mode != "keys") {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // The same hints and flags as the game's window.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY") && SDL_getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Quillmoor baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 600,
                         800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_window: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    if (mode == "keys") {
        std::FILE* log = presentLog.empty() ? nullptr : std::fopen(presentLog.c_str(), "w");
        if (!presentLog.empty() && !log) {
            std::fprintf(stderr, "bare_window: cannot write %s\n", presentLog.c_str());
            return 1;
        }
        const int status = typedKeys(window, seconds, log);
        if (log) std::fclose(log);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return status;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: cannot create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_StopTextInput();
    drainEvents();
    clearAndPresent(renderer);
    const double firstFrameMs = ProcessStats::msSinceStart();

    if (mode != "first-frame") {
        const double cpu0 = ProcessStats::cpuSeconds(), wall0 = steadySeconds();
        const double end = wall0 + seconds;
        long long frames = 0;
        if (mode == "idle") {
            SDL_Event e;
            for (double now = wall0; now < end; now = steadySeconds())
                SDL_WaitEventTimeout(&e, static_cast<int>((end - now) * 1000) + 1);
        } else {
            // Due on a fixed 60 Hz grid with the thread asleep in between, as the game's loop.
            for (double due = wall0 + 1.0 / 60; due <= end; due += 1.0 / 60) {
                sleepUntil(due);
                drainEvents();
                clearAndPresent(renderer);
                ++frames;
            }
        }
        const double cpu = ProcessStats::cpuSeconds() - cpu0, wall = steadySeconds() - wall0;
        std::printf(
            "baseline %s cpu=%.3fs wall=%.2fs core=%.2f%% frames=%lld presented=%lld "
            "peak-rss=%.1fMB\n",
            mode.c_str(), cpu, wall, 100 * cpu / wall, frames, frames, ProcessStats::peakRssMb());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("baseline first-frame %.0fms\n", firstFrameMs);
    std::printf("baseline peak-rss %.1fMB\n", ProcessStats::peakRssMb());
    std::printf("baseline renderer %s\n", info.name ? info.name : "unknown");

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}
