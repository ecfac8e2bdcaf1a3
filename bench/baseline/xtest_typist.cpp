// Types a text into a window through the X server's XTest extension, as a person's keyboard
// would reach it, and writes when each key went down on CLOCK_MONOTONIC, for the latency rows
// of scripts/bench.sh. Keys come at uneven intervals (seeded), so they fall anywhere in the
// receiving program's frames.
//
//     xtest_typist --window NAME --text-file FILE --log FILE
//                  [--after-mark PRESENT_LOG MARK] [--mean-ms 160] [--seed 1]
//
//   --window NAME      the top-level window whose title is NAME, waited for up to 30 s
//   --after-mark       waits (up to 60 s) until PRESENT_LOG holds the line "mark MARK ...",
//                      which the program measured writes once it is ready for the keys
//   --mean-ms          the mean interval between keys; each is 0.7 to 1.3 times it
//
// The log holds "sent NS" a key, in the text's order. XTest comes from libXtst, opened at run
// time so that building this needs only Xlib's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: xtest_typist --window NAME --text-file FILE --log FILE\n"
    "                    [--after-mark PRESENT_LOG MARK] [--mean-ms 160] [--seed 1]\n";

using FakeKeyEvent = int (*)(Display*, unsigned int, Bool, unsigned long);

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleepUntilNs(std::int64_t ns) {
    const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

Window findWindow(Display* display, Window under, const std::string& name) {
    char* title = nullptr;
    if (XFetchName(display, under, &title) && title) {
        const bool match = name == title;
        XFree(title);
        if (match) return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(display, children[i], name);
    if (children) XFree(children);
    return found;
}

KeySym keysymFor(char c) {
    switch (c) {
        case ' ':
            return XK_space;
        case ',':
            return XK_comma;
        case '.':
            return XK_period;
        case '\'':
            return XK_apostrophe;
        case '"':
            return XK_quotedbl;
        case '-':
            return XK_minus;
        case '!':
            return XK_exclam;
        case '?':
            return XK_question;
        case ';':
            return XK_semicolon;
        case ':':
            return XK_colon;
        default:
            break;
    }
    const char text[2] = {c, 0};
    return XStringToKeysym(text);
}

bool markWritten(const std::string& path, const std::string& mark) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("mark " + mark + " ", 0) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string windowName, textFile, logFile, markLog, mark;
    double meanMs = 160;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--window")
            windowName = value();
        else if (arg == "--text-file")
            textFile = value();
        else if (arg == "--log")
            logFile = value();
        else if (arg == "--mean-ms")
            meanMs = std::atof(value().c_str());
        else if (arg == "--seed")
            seed = static_cast<unsigned>(std::atol(value().c_str()));
        else if (arg == "--after-mark") {
            markLog = value();
            mark = value();
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (windowName.empty() || textFile.empty() || logFile.empty() || meanMs <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::stringstream read;
    read << std::ifstream(textFile).rdbuf();
    std::string text = read.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
        std::fprintf(stderr, "xtest_typist: nothing to type in %s\n", textFile.c_str());
        return 1;
    }

    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto fakeKey =
        xtst ? reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    if (!fakeKey) {
        std::fprintf(stderr, "xtest_typist: no XTest (libXtst.so.6): %s\n", dlerror());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xtest_typist: cannot open the display\n", stderr);
        return 1;
    }
    Window target = 0;
    for (int tries = 0; tries < 300 && !target; ++tries) {
        target = findWindow(display, DefaultRootWindow(display), windowName);
        if (!target) sleepUntilNs(monotonicNs() + 100000000);
    }
    if (!target) {
        std::fprintf(stderr, "xtest_typist: no window named \"%s\"\n", windowName.c_str());
        return 1;
    }
    if (!markLog.empty()) {
        const std::int64_t giveUp = monotonicNs() + 60000000000LL;
        while (!markWritten(markLog, mark)) {
            if (monotonicNs() > giveUp) {
                std::fprintf(stderr, "xtest_typist: %s never said \"mark %s\"\n", markLog.c_str(),
                             mark.c_str());
                return 1;
            }
            sleepUntilNs(monotonicNs() + 20000000);
        }
    }
    XRaiseWindow(display, target);
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    XSync(display, False);
    sleepUntilNs(monotonicNs() + 300000000);  // the focus reaches the program first

    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    std::vector<std::int64_t> sent;
    std::int64_t due = monotonicNs();
    std::uint32_t state = seed * 2654435761u + 1;
    int skipped = 0;
    for (char c : text) {
        const KeySym sym = keysymFor(c);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            ++skipped;
            continue;
        }
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        state = state * 1103515245u + 12345u;
        const double share = 0.7 + 0.6 * double(state >> 8) / double(1u << 24);
        due += static_cast<std::int64_t>(meanMs * share * 1e6);
        sleepUntilNs(due);
        if (shifted) {
            fakeKey(display, shift, True, CurrentTime);
            XFlush(display);
        }
        fakeKey(display, code, True, CurrentTime);
        XFlush(display);
        sent.push_back(monotonicNs());
        // Held a little, as a finger holds it; the next key is due long after.
        sleepUntilNs(monotonicNs() + 30000000);
        fakeKey(display, code, False, CurrentTime);
        if (shifted) fakeKey(display, shift, False, CurrentTime);
        XFlush(display);
    }
    XSync(display, False);
    XCloseDisplay(display);
    std::FILE* log = std::fopen(logFile.c_str(), "w");
    if (!log) {
        std::fprintf(stderr, "xtest_typist: cannot write %s\n", logFile.c_str());
        return 1;
    }
    for (std::int64_t ns : sent) std::fprintf(log, "sent %lld\n", static_cast<long long>(ns));
    std::fclose(log);
    if (skipped)
        std::fprintf(stderr, "xtest_typist: %d characters have no key; left out\n", skipped);
    std::printf("xtest_typist: %zu keys typed\n", sent.size());
    return 0;
}
