/*
 * Generates notes, plucked strings, bells and drums sample by sample and passes them to a Track
 * from a given start time. Pitched notes take their overtones and envelope from a Timbre, while
 * the percussive sounds shape noise and sine waves directly. The random generator is one shared
 * state: every noise sample advances it, so changing the order of calls changes the noise that
 * follows. Filters also carry state, so each sound creates its own and feeds it once per sample,
 * in order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// A double, so dividing a sample index by it gives fractional seconds.
constexpr double kRate = Track::kRate;

// Loudness at t seconds into a note held for length seconds. With attack 0.005, decay 0.08 and
// sustain 0.5, the level at 0.045 is halfway down the decay, 0.75.
double envelope(double t, double length, const Synth::Timbre& tb) {
    if (t < 0) return 0;
    double level;
    if (t < tb.attack) {
        level = t / tb.attack;
    } else if (t < tb.attack + tb.decay) {
        level = 1 - (1 - tb.sustain) * (t - tb.attack) / tb.decay;
    } else {
        level = tb.sustain;
    }
    // The release scales whatever level has been reached, so it also works for notes that end
    // during attack or decay. It arrives at zero at length plus release, where tone stops.
    if (t > length) level *= std::max(0.0, 1 - (t - length) / tb.release);
    return level;
}

}  // namespace

// One-pole coefficient: a higher cutoff brings it nearer to 1, so the output follows the input
// more closely.
Synth::LowPass::LowPass(double cutoff)
    : a(static_cast<float>(1 - std::exp(-2 * M_PI * cutoff / kRate))) {}

float Synth::LowPass::operator()(float x) {
    z += a * (x - z);
    return z;
}

// A larger q means less damping and a narrower band; it must not be zero.
Synth::BandPass::BandPass(double centre, double q) : f(0), damp(static_cast<float>(1 / q)) {
    setCentre(centre);
}

void Synth::BandPass::setCentre(double centre) {
    // The centre is capped at a fifth of the sample rate, which holds f below about 1.18, because
    // this form of filter becomes unstable when f grows too large. The filter's memory is kept, so
    // the centre can move while it runs.
    f = static_cast<float>(2 * std::sin(M_PI * std::min(centre, kRate * 0.2) / kRate));
}

float Synth::BandPass::operator()(float x) {
    // The order matters: low uses the previous band value, high needs the new low, and band needs
    // the new high.
    low += f * band;
    float high = x - low - damp * band;
    band += f * high;
    return band;
}

// Xorshift generator. A state of zero would stay zero for good, so the seed must be non-zero. The
// last step maps a 32-bit state to the range -1 to 1, for example 2^30 to -0.5.
float Synth::noise() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

double Synth::chance() {
    return (noise() + 1.0) / 2.0;
}

// Note 69 is 440 Hz and each 12 notes double it, so 81 gives 880. Fractions give pitches between
// the keys.
double Synth::midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void Synth::tone(Track& t, double start, double freq, double length, float gain, const Timbre& tb) {
    long first = t.at(start), count = static_cast<long>((length + tb.release) * kRate);
    // One running phase per harmonic. Adding up small steps keeps the waves continuous while
    // vibrato bends the frequency.
    std::array<double, 8> phase{};
    BandPass breathFilter(freq * 2, 3);
    for (long i = 0; i < count; ++i) {
        double time = i / kRate;
        // Vibrato is absent for the first 0.12 seconds and reaches full depth at 0.32.
        double vib = 1 + tb.vibratoDepth * std::sin(2 * M_PI * tb.vibratoRate * time) *
                             std::min(1.0, std::max(0.0, (time - 0.12) / 0.2));
        double sample = 0;
        for (size_t k = 0; k < tb.harmonics.size(); ++k) {
            double f = freq * (k + 1) * vib;
            // Harmonics close to half the sample rate are skipped, since they would fold back as
            // false tones.
            if (tb.harmonics[k] == 0 || f > kRate * 0.45) continue;
            phase[k] += 2 * M_PI * f / kRate;
            sample += tb.harmonics[k] * std::sin(phase[k]);
        }
        if (tb.breath > 0) sample += tb.breath * breathFilter(noise()) * 4;
        t.add(first + i, static_cast<float>(sample * envelope(time, length, tb) * gain));
    }
}

// Plucked string made from a delay loop: one period of filtered noise is fed back, averaged and
// slightly damped on each round, so high overtones fade first. Length and frequency must be
// positive.
void Synth::pluck(Track& t, double start, double freq, double length, float gain, float brightness,
                  float buzz) {
    // Averaging two neighbouring taps delays the loop by another half sample, which is taken off
    // here to keep the pitch true.
    double period = kRate / freq - 0.5;
    long count = static_cast<long>(length * kRate);
    std::vector<float> out(static_cast<size_t>(count), 0.0f);
    // Loss per round, chosen so that the loop gain falls to a thousandth over the note: 220 Hz for
    // 2 seconds makes 440 rounds, at about 0.984 each.
    double loss = std::pow(0.001, 1.0 / (length * freq));
    LowPass shape(200 + 8000 * brightness);
    // Reads between samples, since the period is rarely whole; positions before the start count as
    // silence.
    auto tap = [&](double pos) -> float {
        if (pos < 0) return 0;
        long i = static_cast<long>(pos);
        double frac = pos - i;
        float a = out[static_cast<size_t>(i)];
        float b = i + 1 < count ? out[static_cast<size_t>(i + 1)] : 0.0f;
        return static_cast<float>(a + (b - a) * frac);
    };
    for (long n = 0; n < count; ++n) {
        float excite = n < period ? shape(noise()) : 0.0f;
        float fed = static_cast<float>(loss * 0.5 * (tap(n - period) + tap(n - period - 1)));
        out[static_cast<size_t>(n)] = excite + fed;
    }
    long first = t.at(start), fade = std::min<long>(count, 220);
    for (long n = 0; n < count; ++n) {
        float x = out[static_cast<size_t>(n)];
        // Strengthens loud parts more than quiet ones, equally on both sides of zero: with buzz 1,
        // 0.5 becomes 0.75.
        if (buzz > 0) x = x + buzz * x * std::fabs(x);
        // The last 220 samples, or the whole note if it is shorter, fade linearly to prevent a
        // click.
        if (n > count - fade) x *= static_cast<float>(count - n) / fade;
        t.add(first + n, x * gain);
    }
}

void Synth::bell(Track& t, double start, double freq, double length, float gain) {
    long first = t.at(start), count = static_cast<long>(length * kRate);
    for (long i = 0; i < count; ++i) {
        double time = i / kRate;
        // The modulation dies away within a fraction of a second, so the bell starts bright and
        // ends nearly pure. The modulator's ratio of 1.4 is not whole, which gives the metallic,
        // inharmonic overtones.
        double index = 2.5 * std::exp(-time / 0.25);
        double mod = std::sin(2 * M_PI * freq * 1.4 * time);
        double amp = std::exp(-time / (length * 0.3)) * std::min(1.0, time / 0.003);
        t.add(first + i,
              static_cast<float>(gain * amp * std::sin(2 * M_PI * freq * time + index * mod)));
    }
}

void Synth::noiseBurst(Track& t, double start, double length, float gain, double centre, double q,
                       double decay) {
    long first = t.at(start), count = static_cast<long>(length * kRate);
    BandPass filter(centre, q);
    for (long i = 0; i < count; ++i) {
        double time = i / kRate;
        // Exponential decay with a 2 ms ramp at the front, so the burst starts from zero.
        double amp = std::exp(-time / decay) * std::min(1.0, time / 0.002);
        t.add(first + i, static_cast<float>(gain * amp * filter(noise()) * 3));
    }
}

// Each drum is a sine body with falling pitch plus a noise burst for the stroke, both from the
// same start time.
void Synth::drum(Track& t, double start, Drum kind, float gain) {
    struct Body {
        double from, to, sweep, decay, length;
    };
    Body body{};
    switch (kind) {
        case Drum::Kick:
            body = {110, 45, 0.08, 0.14, 0.35};
            break;
        case Drum::Doum:
            body = {100, 76, 0.1, 0.2, 0.45};
            break;
        case Drum::Tabla:
            body = {330, 300, 0.06, 0.16, 0.4};
            break;
        case Drum::Hoof:
            body = {170, 120, 0.03, 0.035, 0.09};
            break;
        case Drum::Snare:
            body = {200, 180, 0.05, 0.05, 0.2};
            break;
        case Drum::Tek:
            body = {700, 640, 0.02, 0.025, 0.08};
            break;
        case Drum::Shaker:
            // Length 0 skips the body loop, leaving noise only.
            body = {0, 0, 1, 1, 0};
            break;
    }
    long first = t.at(start);
    double phase = 0;
    for (long i = 0; i < static_cast<long>(body.length * kRate); ++i) {
        double time = i / kRate;
        // Glides from the first pitch to the second: a kick goes from 110 Hz towards 45 and is
        // near 69 after 0.08 seconds.
        double f = body.to + (body.from - body.to) * std::exp(-time / body.sweep);
        phase += 2 * M_PI * f / kRate;
        double s = std::sin(phase);
        if (kind == Drum::Tabla) s += 0.4 * std::sin(phase * 2.9);
        t.add(first + i, static_cast<float>(gain * s * std::exp(-time / body.decay) *
                                            std::min(1.0, time / 0.002)));
    }
    switch (kind) {
        case Drum::Kick:
            noiseBurst(t, start, 0.02, gain * 0.3, 1500, 1, 0.005);
            break;
        case Drum::Doum:
            noiseBurst(t, start, 0.06, gain * 0.25, 400, 1, 0.02);
            break;
        case Drum::Tek:
            noiseBurst(t, start, 0.08, gain * 0.7, 3500, 1.5, 0.02);
            break;
        case Drum::Snare:
            noiseBurst(t, start, 0.22, gain * 0.8, 2500, 0.7, 0.06);
            break;
        case Drum::Shaker:
            noiseBurst(t, start, 0.08, gain * 0.6, 6000, 1.2, 0.03);
            break;
        case Drum::Tabla:
            noiseBurst(t, start, 0.03, gain * 0.2, 2000, 1, 0.01);
            break;
        case Drum::Hoof:
            noiseBurst(t, start, 0.05, gain * 0.5, 800, 1, 0.015);
            break;
    }
}

// In the presets, the first harmonic entry is the fundamental and zero entries cost no sine.
// Fields not set keep the defaults of Timbre.
Synth::Timbre Synth::flute() {
    Timbre tb;
    tb.harmonics = {1, 0.35, 0.12, 0.05, 0, 0, 0, 0};
    tb.attack = 0.06, tb.decay = 0.1, tb.sustain = 0.8, tb.release = 0.12;
    tb.vibratoDepth = 0.006, tb.vibratoRate = 5.2, tb.breath = 0.08;
    return tb;
}

Synth::Timbre Synth::reed() {
    Timbre tb;
    // Odd harmonics dominate, which gives the hollow reed sound.
    tb.harmonics = {1, 0.1, 0.6, 0.08, 0.4, 0.05, 0.25, 0.03};
    tb.attack = 0.03, tb.decay = 0.08, tb.sustain = 0.75, tb.release = 0.08;
    tb.vibratoDepth = 0.004, tb.vibratoRate = 6;
    return tb;
}

Synth::Timbre Synth::brass() {
    Timbre tb;
    tb.harmonics = {1, 0.7, 0.55, 0.4, 0.3, 0.2, 0.12, 0.08};
    tb.attack = 0.04, tb.decay = 0.12, tb.sustain = 0.7, tb.release = 0.1;
    tb.vibratoDepth = 0.003, tb.vibratoRate = 5;
    return tb;
}

Synth::Timbre Synth::bowed() {
    Timbre tb;
    tb.harmonics = {1, 0.6, 0.45, 0.35, 0.25, 0.18, 0.12, 0.08};
    tb.attack = 0.09, tb.decay = 0.1, tb.sustain = 0.85, tb.release = 0.15;
    tb.vibratoDepth = 0.008, tb.vibratoRate = 5.5;
    return tb;
}

Synth::Timbre Synth::pad() {
    Timbre tb;
    tb.harmonics = {1, 0.3, 0.15, 0.08, 0.04, 0, 0, 0};
    // The slow attack peaks at 0.35 seconds and settles at 0.65, so shorter notes never reach full
    // level.
    tb.attack = 0.35, tb.decay = 0.3, tb.sustain = 0.8, tb.release = 0.5;
    return tb;
}

Synth::Timbre Synth::soft() {
    Timbre tb;
    tb.harmonics = {1, 0.2, 0.05, 0, 0, 0, 0, 0};
    tb.attack = 0.005, tb.decay = 0.08, tb.sustain = 0.5, tb.release = 0.06;
    return tb;
}

}  // namespace assetgen
