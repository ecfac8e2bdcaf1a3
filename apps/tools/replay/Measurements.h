#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replay {

/// The figures a measured run prints when its script is done: the cost of the spans the
/// script marks (`measure-start NAME` ... `measure-stop NAME`) and, for a run on a real window,
/// the time to the first frame shown and the process's peak resident set.
///
///     measure level-typing cpu=0.840s wall=10.00s core=8.4% frames=600 presented=600
///         peak-rss=166.0MB textures=41.3MB
///     measure first-frame 231ms
///     measure peak-rss 171.2MB
///     measure renderer opengl
///
/// CPU is the whole process's (every thread, the GL driver's too); a span's peak-rss is the
/// peak since the span began (since the outermost open span began, when spans overlap);
/// textures, when the texture cache can say, is what its live textures hold decoded at the
/// span's end. Frames count what the Director ran, presented what it put on screen.
class Measurements {
public:
    /// False when a span of that name is already open.
    bool start(const std::string& name);
    /// Closes the span; "" or why it could not.
    std::string stop(const std::string& name);
    /// To be told of every present; the first is the first frame shown.
    void presented();
    /// The window's renderer, named in the whole run's figures.
    void setRenderer(std::string name) { renderer_ = std::move(name); }
    /// A line per closed span, in the order they closed; with `wholeRun` the first frame (once
    /// there was one), the peak of the whole process and the renderer follow.
    std::vector<std::string> report(bool wholeRun) const;

private:
    struct Open {
        std::string name;
        double cpu = 0;
        double wall = 0;
        std::uint64_t frames = 0;
        std::uint64_t skipped = 0;
    };

    std::vector<Open> open_;
    std::vector<std::string> closed_;
    double firstFrameMs_ = -1;
    std::string renderer_;
    // The process's peak before the last reset: the whole run's peak is the larger of the two.
    double peakBeforeResetMb_ = 0;
};

}  // namespace replay
