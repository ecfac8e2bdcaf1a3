#pragma once

// Header-only so that the bare-window baselines in bench/baseline read the process exactly as
// the replay tool's measured runs do, without linking the engine: the two figures are compared.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace replay {

/// What the whole process has cost so far: CPU time of every thread (the GL driver's
/// rasterizer threads too), the peak resident set and the time since it started.
struct ProcessStats {
    /// User plus system CPU seconds of all the process's threads.
    static double cpuSeconds() {
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    /// The peak resident set (VmHWM) in MB of 1024 kB; 0 when /proc cannot tell.
    static double peakRssMb() { return statusKb("VmHWM:") / 1024.0; }
    static double rssMb() { return statusKb("VmRSS:") / 1024.0; }

    /// Starts the peak over from the resident set of now, so a later peakRssMb() is the peak of
    /// what came after. False when the kernel does not allow it (the peak then runs on).
    static bool resetPeakRss() {
        std::ofstream refs("/proc/self/clear_refs");
        refs << "5";
        return static_cast<bool>(refs.flush());
    }

    /// Milliseconds since the process started. A launcher that knows the moment it started us
    /// puts it in $QUILL_LAUNCH_NS (CLOCK_REALTIME nanoseconds, `date +%s%N`); otherwise the
    /// kernel's start time is used, which only counts in ticks of 10 ms.
    static double msSinceStart() {
        if (const char* launched = std::getenv("QUILL_LAUNCH_NS"); launched && *launched) {
            char* end = nullptr;
            const long long ns = std::strtoll(launched, &end, 10);
            if (*end == '\0' && ns > 0) return (nowNs(CLOCK_REALTIME) - ns) / 1e6;
        }
        // Field 22 of /proc/self/stat, counted after the command name's closing parenthesis
        // (the name itself may hold spaces).
        std::ifstream in("/proc/self/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = all.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(all.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 22; ++i) fields >> field;
        const double ticks = std::strtod(field.c_str(), nullptr);
        const double startedNs = ticks / static_cast<double>(sysconf(_SC_CLK_TCK)) * 1e9;
        return (static_cast<double>(nowNs(CLOCK_BOOTTIME)) - startedNs) / 1e6;
    }

private:
    static long long nowNs(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }

    static long long statusKb(const std::string& key) {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                return std::strtoll(line.c_str() + key.size(), nullptr, 10);
        return 0;
    }
};

}  // namespace replay
