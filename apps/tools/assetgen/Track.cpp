/*
 * Sums synthesised sound into one buffer of float samples and finishes it in place. Notes come in
 * through add, one sample at a time, and levels may exceed 1 until normalise or compress scales
 * them. The buffer holds at least one sample.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Track::Track(double seconds, bool loop)
    : samples_(static_cast<size_t>(std::max(1.0, seconds * kRate + 0.5)), 0.0f), loop_(loop) {}

void Track::add(long index, float value) {
    long n = size();
    if (loop_) {
        // The remainder keeps the sign of the index, so -3 in 100 samples needs n added to become
        // 97.
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples_[static_cast<size_t>(index)] += value;
}

void Track::normalise(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    float gain = peak / loudest;
    for (float& s : samples_) s *= gain;
}

void Track::fadeEnds(double inSeconds, double outSeconds) {
    long n = size();
    long in = std::min(n, static_cast<long>(inSeconds * kRate));
    long out = std::min(n, static_cast<long>(outSeconds * kRate));
    for (long i = 0; i < in; ++i) {
        samples_[i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / in));
    }
    for (long i = 0; i < out; ++i) {
        samples_[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / out));
    }
}

void Track::rotate(double seconds) {
    long n = size();
    // The double remainder also turns a negative or overlong shift into 0 to n - 1.
    long shift = ((static_cast<long>(seconds * kRate)) % n + n) % n;
    std::rotate(samples_.begin(), samples_.end() - shift, samples_.end());
}

void Track::compress(float drive) {
    normalise(1.0f);
    // Dividing by tanh(drive) keeps the peak at 1: with drive 2, a sample of 0.25 rises to about
    // 0.48.
    float scale = 1.0f / std::tanh(drive);
    for (float& s : samples_) s = std::tanh(s * drive) * scale;
}

void Track::mix(const Track& other, float gain) {
    size_t n = std::min(samples_.size(), other.samples_.size());
    for (size_t i = 0; i < n; ++i) samples_[i] += other.samples_[i] * gain;
}

}  // namespace assetgen
