#pragma once

#include <array>
#include <cstdint>

#include "Track.h"

namespace assetgen {

/// The instruments of the pack: additive tones, plucked strings, bells, drums and filtered
/// noise, each written into a Track at a start time. Seeded, so every build sounds the same.
class Synth {
public:
    /// The colour of an additive tone: harmonic amplitudes and its envelope.
    struct Timbre {
        std::array<float, 8> harmonics{};
        double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.1;  // seconds / level
        double vibratoDepth = 0;  // fraction of the frequency
        double vibratoRate = 5;   // Hz
        float breath = 0;         // share of filtered noise (flutes)
    };
    enum class Drum { Kick, Doum, Tek, Snare, Shaker, Tabla, Hoof };

    /// One-pole low-pass; `cutoff` in Hz.
    struct LowPass {
        explicit LowPass(double cutoff);
        float operator()(float x);
        float a, z = 0;
    };
    /// State-variable band-pass around `centre` Hz; the centre may be moved per sample.
    struct BandPass {
        BandPass(double centre, double q);
        void setCentre(double centre);
        float operator()(float x);
        float f, damp, low = 0, band = 0;
    };

    explicit Synth(std::uint32_t seed) : state_(seed ? seed : 1) {}

    /// White noise in [-1, 1).
    float noise();
    /// Uniform in [0, 1).
    double chance();
    /// Frequency of MIDI note `note` (69 = A 440 Hz).
    static double midi(double note);

    void tone(Track& t, double start, double freq, double length, float gain, const Timbre& tb);
    /// A plucked string (Karplus-Strong) ringing for about `length` seconds; `buzz` adds the
    /// rasp of a sitar's bridge.
    void pluck(Track& t, double start, double freq, double length, float gain, float brightness,
               float buzz = 0);
    void bell(Track& t, double start, double freq, double length, float gain);
    void drum(Track& t, double start, Drum kind, float gain);
    /// Band-limited noise burst with an exponential decay of `decay` seconds.
    void noiseBurst(Track& t, double start, double length, float gain, double centre, double q,
                    double decay);

    static Timbre flute();
    static Timbre reed();
    static Timbre brass();
    static Timbre bowed();
    static Timbre pad();
    static Timbre soft();

private:
    std::uint32_t state_;
};

}  // namespace assetgen
