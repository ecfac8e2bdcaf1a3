/*
 * Synthesises the game's sounds in code, from short effects through ambience loops to stage music.
 * A recipe name selects a function that layers tones, bells and noise into its own Track, then
 * sets the level and fades the ends as its last step. Themes take another path: a style name
 * becomes a table of musical settings, which MusicComposer turns into a track. Recipes share no
 * Track or Synth, so one can be changed without disturbing the others.
 */
#include "SoundBook.h"

#include <cmath>
#include <functional>
#include <map>

#include "MusicComposer.h"
#include "Synth.h"

namespace assetgen {

namespace {

using Drum = Synth::Drum;
using Voice = MusicComposer::Voice;

// Slow modulation for loops. The cycles must be a whole number, so that the value at t = loop
// equals the value at t = 0; with loop 16 and cycles 2 the sine repeats every 8 seconds.
double wave(double t, double loop, double cycles, double phase = 0) {
    return std::sin(2 * M_PI * cycles * t / loop + phase);
}

// Filtered noise over a whole loop. The filter runs over the same noise twice and only the
// second pass is kept, so its state at the start continues from the end: no seam.
void noiseBed(Track& t, Synth& synth, const std::function<float(float, double)>& filter,
              const std::function<double(double)>& gain) {
    // The noise is stored because each call to synth.noise() draws afresh, while both passes must
    // filter identical samples. Filter state has to live outside the callback, as the callers do
    // by capturing their filters by reference.
    std::vector<float> white(static_cast<size_t>(t.size()));
    for (float& s : white) s = synth.noise();
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < t.size(); ++i) {
            double time = i / double(Track::kRate);
            float y = filter(white[static_cast<size_t>(i)], time);
            if (pass == 1) t.add(i, static_cast<float>(y * gain(time)));
        }
    }
}

// Call this last: the level is set from the finished mix, and anything added afterwards would
// escape both the normalising and the fades.
Track finishEffect(Track t) {
    t.normalise(0.9f);
    t.fadeEnds(0.003, 0.02);
    return t;
}

Track finishLoop(Track t, float peak) {
    t.normalise(peak);
    t.fadeEnds(0.02, 0.02);
    return t;
}

// Effects -----------------------------------------------------------------------------------

Track tap() {
    Track t(0.09, false);
    Synth s(11);
    s.tone(t, 0, 1650, 0.01, 0.6f, Synth::soft());
    s.tone(t, 0, 2480, 0.006, 0.3f, Synth::soft());
    s.noiseBurst(t, 0, 0.02, 0.3f, 3000, 1.5, 0.004);
    return finishEffect(t);
}

Track back() {
    Track t(0.24, false);
    Synth s(12);
    s.tone(t, 0, Synth::midi(79), 0.06, 0.5f, Synth::soft());
    s.tone(t, 0.09, Synth::midi(74), 0.07, 0.5f, Synth::soft());
    return finishEffect(t);
}

Track upgrade() {
    Track t(0.8, false);
    Synth s(13);
    const int notes[] = {72, 76, 79, 84};
    // The four notes climb a C major chord (C, E, G, C) 0.08 s apart, and a quieter high G follows
    // at 0.34 s.
    for (int i = 0; i < 4; ++i) s.bell(t, i * 0.08, Synth::midi(notes[i]), 0.45, 0.5f);
    s.bell(t, 0.34, Synth::midi(91), 0.4, 0.25f);
    return finishEffect(t);
}

Track buzz() {
    Track t(0.42, false);
    Synth s(14);
    Synth::Timbre harsh = Synth::reed();
    harsh.attack = 0.01, harsh.release = 0.05, harsh.vibratoDepth = 0;
    s.tone(t, 0, 110, 0.33, 0.5f, harsh);
    // Two tones 7 Hz apart beat against each other seven times a second, which gives the
    // roughness. Vibrato is zeroed above so that this beating stays steady.
    s.tone(t, 0, 117, 0.33, 0.5f, harsh);
    return finishEffect(t);
}

Track timer() {
    Track t(0.95, false);
    Synth s(15);
    for (int i = 0; i < 3; ++i) {
        // The pitch alternates 1250, 900, 1250 Hz at 0, 0.22 and 0.44 s, and the closing bell
        // lands at 0.68 s, roughly one more step on.
        s.tone(t, i * 0.22, i % 2 ? 900 : 1250, 0.01, 0.6f, Synth::soft());
        s.noiseBurst(t, i * 0.22, 0.02, 0.25f, 2500, 2, 0.004);
    }
    s.bell(t, 0.68, Synth::midi(88), 0.27, 0.6f);
    return finishEffect(t);
}

Track cleared() {
    Track t(0.98, false);
    Synth s(16);
    const int run[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) s.tone(t, i * 0.1, Synth::midi(run[i]), 0.08, 0.4f, Synth::brass());
    // The chord enters at 0.3 s, exactly where a fourth note of the run would fall, so the run
    // leads straight into it.
    for (int note : {72, 76, 79, 84}) s.tone(t, 0.3, Synth::midi(note), 0.45, 0.3f, Synth::brass());
    for (int i = 0; i < 4; ++i) s.bell(t, 0.32 + i * 0.07, Synth::midi(96 - i * 3), 0.3, 0.12f);
    return finishEffect(t);
}

Track thunder() {
    Track t(0.95, false);
    Synth s(17);
    s.noiseBurst(t, 0, 0.12, 1.0f, 3000, 0.6, 0.03);
    Synth::LowPass a(120), b(120);
    for (long i = 0; i < t.size(); ++i) {
        double time = i / double(Track::kRate);
        // Three factors shape the rumble: a 50 ms rise, an exponential decay to about 37% after
        // 0.35 s, and a 7 Hz tremolo moving between 0.4 and 1.0.
        double env = std::min(1.0, time / 0.05) * std::exp(-time / 0.35) *
                     (0.7 + 0.3 * std::sin(2 * M_PI * 7 * time));
        // Two low-pass filters in series cut the highs more steeply than one, and the factor 6
        // makes up for the level they remove.
        t.add(i, static_cast<float>(b(a(s.noise())) * 6 * env));
    }
    return finishEffect(t);
}

// Ambience loops ------------------------------------------------------------------------------

Track storm() {
    const double loop = 16;
    Track t(loop, true);
    Synth s(21);
    Synth::BandPass wind(500, 2);
    noiseBed(
        t, s,
        [&](float x, double time) {
            // The two sweeps add up to at most 450, so the centre stays within 50 to 950 Hz and
            // never reaches zero. Both use whole cycle counts and so meet at the loop point.
            wind.setCentre(500 + 300 * wave(time, loop, 2) + 150 * wave(time, loop, 5));
            return wind(x);
        },
        [&](double time) {
            return 0.5 + 0.35 * wave(time, loop, 3, 1) + 0.15 * wave(time, loop, 7);
        });
    Synth::LowPass rainLow(3000);
    // Subtracting the low-passed signal from the input leaves the high part, which gives a hiss
    // without a separate high-pass filter.
    noiseBed(
        t, s, [&](float x, double) { return x - rainLow(x); }, [](double) { return 0.12; });
    // This scatters 800 short bursts (16 s at 50 per second) over the loop, with random level and
    // pitch so that they don't sound like a pattern.
    for (int i = 0; i < static_cast<int>(loop * 50); ++i) {
        s.noiseBurst(t, s.chance() * loop, 0.02, static_cast<float>(0.05 + 0.15 * s.chance()),
                     3500 + 2000 * s.chance(), 1.5, 0.004);
    }
    Synth::LowPass r1(90), r2(90);
    // The rumble swells once per loop, its gain moving between 0.2 and 1.0.
    noiseBed(
        t, s, [&](float x, double) { return r2(r1(x)) * 4; },
        [&](double time) { return 0.6 + 0.4 * wave(time, loop, 1); });
    return finishLoop(t, 0.8f);
}

Track fire() {
    const double loop = 12;
    Track t(loop, true);
    Synth s(22);
    Synth::LowPass a(250), b(250);
    noiseBed(
        t, s, [&](float x, double) { return b(a(x)) * 3; },
        [&](double time) { return 0.6 * (0.8 + 0.2 * wave(time, loop, 3)); });
    Synth::LowPass hissLow(4000);
    noiseBed(
        t, s, [&](float x, double) { return x - hissLow(x); }, [](double) { return 0.05; });
    // Crackles come at 14 per second, 168 in all, and vary in level, pitch and decay. The 24
    // bursts in the next loop are lower and longer, with a fixed level, and stand out as heavier
    // pops.
    for (int i = 0; i < static_cast<int>(loop * 14); ++i) {
        s.noiseBurst(t, s.chance() * loop, 0.03, static_cast<float>(0.2 + 0.7 * s.chance()),
                     1500 + 3500 * s.chance(), 2, 0.002 + 0.006 * s.chance());
    }
    for (int i = 0; i < static_cast<int>(loop * 2); ++i) {
        s.noiseBurst(t, s.chance() * loop, 0.06, 0.8f, 600, 1.5, 0.012);
    }
    return finishLoop(t, 0.8f);
}

Track night() {
    const double loop = 16;
    Track t(loop, true);
    Synth s(23);
    auto chirp = [&](double at, double freq, int pulses, float gain) {
        for (int p = 0; p < pulses; ++p) {
            double start = at + p * 0.035;
            long first = t.at(start), count = static_cast<long>(0.02 * Track::kRate);
            for (long i = 0; i < count; ++i) {
                double time = i / double(Track::kRate);
                // The half-sine envelope starts at zero and falls back to almost zero, so pulses
                // don't click. Each lasts 20 ms and they start 35 ms apart, leaving 15 ms of
                // silence between them.
                double env = std::sin(M_PI * i / count);
                t.add(first + i, static_cast<float>(gain * env * std::sin(2 * M_PI * freq * time)));
            }
        }
    };
    // The spacing times the count equals the loop length here and in the next line (20 x 0.8 and
    // 16 x 1.0 are both 16 s), so the rhythm carries on evenly across the join. Changing one
    // number means changing the other.
    for (int i = 0; i < 20; ++i) chirp(i * 0.8, 4300, 3, 0.25f);
    for (int i = 0; i < 16; ++i) chirp(0.45 + i * 1.0, 3800, 4, 0.16f);
    Synth::LowPass w1(350), w2(350);
    noiseBed(
        t, s, [&](float x, double) { return w2(w1(x)) * 3; },
        [&](double time) { return 0.12 * (0.7 + 0.3 * wave(time, loop, 2)); });
    Synth::Timbre hoot = Synth::flute();
    hoot.attack = 0.05, hoot.release = 0.12, hoot.breath = 0.15;
    for (double at : {5.0, 12.0}) {
        // The first call is pitched at 390 Hz and the second at 350 Hz; each is answered 0.45 s
        // later by a note 5% lower.
        double f = at < 10 ? 390 : 350;
        s.tone(t, at, f, 0.25, 0.35f, hoot);
        s.tone(t, at + 0.45, f * 0.95, 0.32, 0.35f, hoot);
    }
    return finishLoop(t, 0.7f);
}

// Stage themes ------------------------------------------------------------------------------

MusicComposer::Style themeStyle(const std::string& name) {
    MusicComposer::Style s;
    // Each pattern is 16 steps long, matching the drum strings of the themes that use it. Themes
    // share these four and differ in the order they list them.
    const std::string x16a = "x...x.x.x...x.x.", x16b = "x.x.x...x..xx...";
    const std::string x16c = "x...x...x.x.x...", x16d = "x..x..x.x...x...";
    if (name == "babylonian") {
        s.bpm = 90, s.root = 64, s.scale = {0, 1, 4, 5, 7, 8, 10}, s.progression = {0, 1, 0, 10};
        s.lead = Voice::Pluck, s.counter = Voice::Reed, s.bass = Voice::Pluck, s.drone = true;
        s.drums = {"D...t.t.D...t...", "D...t.t.D.t.t..."};
        s.rhythms = {x16b, x16a, x16d, x16c}, s.seed = 202;
    } else if (name == "egyptian") {
        s.bpm = 100, s.root = 62, s.scale = {0, 1, 4, 5, 7, 8, 11}, s.progression = {0, 0, 1, 0};
        s.lead = Voice::Flute, s.counter = Voice::Pluck, s.bass = Voice::Pluck, s.drone = true;
        s.drums = {"D..tD.t.D..tD.t.", "D..tD.t.D.tttD.t"};
        s.rhythms = {x16a, x16c, x16b, x16d}, s.seed = 303;
    } else if (name == "gandharian") {
        s.bpm = 76, s.root = 61, s.scale = {0, 2, 3, 5, 7, 9, 10}, s.progression = {0, 0, 5, 7};
        s.lead = Voice::Sitar, s.counter = Voice::Flute, s.bass = Voice::Sitar, s.drone = true;
        s.drums = {"T.t.T.tTT.t.T.t.", "T.t.T.t.TTt.T.tt"};
        s.rhythms = {x16d, x16c, x16a, x16c}, s.seed = 404;
    } else if (name == "roman") {
        s.bpm = 120, s.root = 60, s.scale = {0, 2, 4, 5, 7, 9, 10}, s.progression = {0, 5, 7, 0};
        s.lead = Voice::Brass, s.counter = Voice::Reed, s.bass = Voice::Pluck;
        s.drums = {"K...S...K.K.S.SS", "K...S...K...S.S."};
        s.rhythms = {x16c, x16a, x16c, x16b}, s.seed = 505;
    } else if (name == "mongolian") {
        // With three steps per beat, a four-beat bar has 12 steps, so this theme needs its own
        // 12-character drum and rhythm strings; the shared 16-step ones would not fit.
        s.bpm = 132, s.stepsPerBeat = 3, s.root = 57, s.scale = {0, 3, 5, 7, 10};
        s.progression = {0, 0, 10, 7};
        s.lead = Voice::Bowed, s.counter = Voice::Flute, s.bass = Voice::Bowed, s.drone = true;
        s.drums = {"H.hH.hH.hH.h", "H.hH.hH.hHhh"};
        s.rhythms = {"x..x.xx..x..", "x.xx..x..x.x", "x..x..x.xx..", "x.....x..x.."};
        s.seed = 606;
    } else if (name == "greece") {
        s.bpm = 96, s.root = 67, s.scale = {0, 2, 3, 5, 7, 9, 10}, s.progression = {0, 10, 3, 7};
        s.lead = Voice::Pluck, s.counter = Voice::Reed, s.bass = Voice::Pluck;
        s.drums = {"D...t.t.D.t...t.", "D...t.t.D.t.t.t."};
        s.rhythms = {x16a, x16d, x16b, x16c}, s.seed = 707;
    } else {
        // The main theme: bright and major, for the menus.
        s.bpm = 108, s.root = 62, s.scale = {0, 2, 4, 7, 9}, s.progression = {0, 7, 9, 5};
        s.lead = Voice::Bell, s.counter = Voice::Flute, s.bass = Voice::Pluck;
        s.drums = {"K...h.h.K.K.h.h.", "K...h.h.K...h.hh"};
        s.rhythms = {x16a, x16b, x16c, x16d}, s.seed = 101;
    }
    return s;
}

}  // namespace

std::optional<Track> SoundBook::make(const Sound& sound) {
    // The table is built once, on the first call, and holds functions rather than tracks, so each
    // request synthesises its sound anew.
    static const std::map<std::string, std::function<Track()>> recipes = {
        {"tap", tap},     {"back", back},       {"upgrade", upgrade}, {"buzz", buzz},
        {"timer", timer}, {"cleared", cleared}, {"thunder", thunder}, {"storm", storm},
        {"fire", fire},   {"night", night},
    };
    if (sound.recipe == "theme") {
        auto it = sound.params.find("style");
        // A missing style is passed on as "main", which matches no named branch in themeStyle and
        // so lands in its final else. A misspelt style ends up there too and yields the main
        // theme, not an error.
        return MusicComposer::compose(themeStyle(it == sound.params.end() ? "main" : it->second));
    }
    auto it = recipes.find(sound.recipe);
    // An unknown recipe, unlike an unknown style, is reported to the caller as an empty optional.
    if (it == recipes.end()) return std::nullopt;
    return it->second();
}

}  // namespace assetgen
