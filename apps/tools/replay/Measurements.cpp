/*
 * Measures named spans of a run by taking readings when a span opens and subtracting them from
 * fresh readings when it closes. The closing call turns the differences into a finished text line,
 * so the report only copies stored lines and, for a whole run, adds process-wide figures. The
 * process has one resident-set peak that all spans share, so it is reset only when no span is
 * open, and the old peak is saved first.
 */
#include "Measurements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "ProcessStats.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"

namespace replay {

namespace {

// The clock's origin is arbitrary, so only the difference of two readings means anything; being
// steady, it does not jump when the system date is set.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Caches that count their decoded bytes say so; older ones leave the figure out.
template <class Cache>
std::optional<double> decodedTextureMb(Cache* cache) {
    // The test is made at compile time inside a template, so a cache without the method still
    // compiles.
    if constexpr (requires { cache->getLiveTextureBytes(); })
        return static_cast<double>(cache->getLiveTextureBytes()) / (1024.0 * 1024.0);
    else
        return std::nullopt;
}

std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

}  // namespace

bool Measurements::start(const std::string& name) {
    const auto same = [&](const Open& o) { return o.name == name; };
    if (std::any_of(open_.begin(), open_.end(), same)) return false;
    // A reset while another span is open would wipe the peak that span has reached.
    if (open_.empty()) {
        peakBeforeResetMb_ = std::max(peakBeforeResetMb_, ProcessStats::peakRssMb());
        ProcessStats::resetPeakRss();
    }
    const auto* director = engine::Director::getInstance();
    open_.push_back({name, ProcessStats::cpuSeconds(), wallSeconds(), director->getTotalFrames(),
                     director->getSkippedFrames()});
    return true;
}

std::string Measurements::stop(const std::string& name) {
    const auto it =
        std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.name == name; });
    if (it == open_.end()) return "no measure-start " + name + " is open";
    const double cpu = ProcessStats::cpuSeconds() - it->cpu;
    const double wall = wallSeconds() - it->wall;
    const auto* director = engine::Director::getInstance();
    const auto frames = director->getTotalFrames() - it->frames;
    const auto skipped = director->getSkippedFrames() - it->skipped;
    std::string line = format(
        "measure %s cpu=%.3fs wall=%.2fs core=%.2f%% frames=%llu presented=%llu peak-rss=%.1fMB",
        name.c_str(), cpu, wall, wall > 0 ? 100 * cpu / wall : 0.0,
        static_cast<unsigned long long>(frames),
        static_cast<unsigned long long>(frames - std::min(frames, skipped)),
        ProcessStats::peakRssMb());
    if (const auto textures = decodedTextureMb(engine::TextureCache::getInstance()))
        line += format(" textures=%.1fMB", *textures);
    closed_.push_back(line);
    open_.erase(it);
    return {};
}

void Measurements::presented() {
    if (firstFrameMs_ < 0) firstFrameMs_ = ProcessStats::msSinceStart();
}

std::vector<std::string> Measurements::report(bool wholeRun) const {
    std::vector<std::string> lines = closed_;
    if (!wholeRun) return lines;
    if (firstFrameMs_ >= 0) lines.push_back(format("measure first-frame %.0fms", firstFrameMs_));
    lines.push_back(
        format("measure peak-rss %.1fMB", std::max(peakBeforeResetMb_, ProcessStats::peakRssMb())));
    if (!renderer_.empty()) lines.push_back("measure renderer " + renderer_);
    return lines;
}

}  // namespace replay
