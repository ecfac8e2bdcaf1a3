#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

/// A mono sound being synthesised. A looping track wraps: whatever is written past its end
/// lands at its start, so notes ringing over the seam continue in the next cycle and the
/// loop has no edge at all.
class Track {
public:
    static constexpr int kRate = 22050;

    Track(double seconds, bool loop);

    bool loops() const { return loop_; }
    long size() const { return static_cast<long>(samples_.size()); }
    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }
    long at(double seconds) const { return static_cast<long>(seconds * kRate + 0.5); }
    const std::vector<float>& samples() const { return samples_; }
    std::vector<float>& samples() { return samples_; }

    /// Adds `value` at sample `index` (wrapped in a loop, dropped past the end otherwise).
    void add(long index, float value);
    /// Scales the whole track so its loudest sample is `peak`.
    void normalise(float peak);
    /// Short matched fades at both ends: a loop's seam then sits in a few milliseconds of
    /// near-silence, so a player that leaves a gap between cycles does not click either.
    void fadeEnds(double inSeconds, double outSeconds);
    /// Turns a loop so it starts `seconds` earlier: the seam then falls in the quiet tail
    /// before a downbeat instead of on its attack. A loop stays seamless when turned.
    void rotate(double seconds);
    /// Gentle saturation that lifts quiet passages (music under speech-free play).
    void compress(float drive);
    /// Mixes `other` into this track at `gain`, sample for sample (same length).
    void mix(const Track& other, float gain);

private:
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace assetgen
