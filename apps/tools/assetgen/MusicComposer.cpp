/*
 * Builds a theme by laying out note times on a grid of steps, playing them into separate lead, low
 * and drum tracks, then mixing and finishing the result. The melody is a random walk over scale
 * degrees that leans towards the chord of the current bar, and the bass, pads and drums follow the
 * same bar count and progression. One seeded synth both draws the melody's random numbers and
 * plays the notes, so the melody is made first. `scale`, `progression` and `rhythms` must not be
 * empty, since their sizes are used as divisors; `drums` may be.
 */
#include "MusicComposer.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Times are in seconds from the start of the loop. `length` stays 0 until the second pass of
// melody(), which needs the start of the following note.
struct Note {
    double start, length;
    int pitch;  // MIDI
};

// Symbols without a case of their own, such as 'h', become the shaker. The caller filters out '.',
// which would otherwise sound as a shaker too.
Synth::Drum drumFor(char c) {
    switch (c) {
        case 'K':
            return Synth::Drum::Kick;
        case 'D':
            return Synth::Drum::Doum;
        case 't':
            return Synth::Drum::Tek;
        case 'S':
            return Synth::Drum::Snare;
        case 'T':
            return Synth::Drum::Tabla;
        case 'H':
            return Synth::Drum::Hoof;
        default:
            return Synth::Drum::Shaker;
    }
}

// Pitch of scale degree `degree` (may run past one octave either way).
int pitchOf(const MusicComposer::Style& s, int degree) {
    int n = static_cast<int>(s.scale.size());
    // Rounds towards minus infinity, so the scale index below always lands in 0 to n - 1. With
    // seven notes, degree -1 gives octave -1 and index 6: the top note of the scale, one octave
    // down.
    int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    return s.root + 12 * octave + s.scale[degree - octave * n];
}

// Nearest scale degree to `degree` whose note belongs to the bar's chord.
int chordDegree(const MusicComposer::Style& s, int degree, int chordRoot) {
    // Searches outwards up to three degrees, trying the lower neighbour first, so a tie resolves
    // downwards. If nothing matches, the degree comes back unchanged.
    for (int d = 0; d < 4; ++d) {
        for (int candidate : {degree - d, degree + d}) {
            // Semitones above the chord root, folded into 0 to 11; the extra +12 is needed because
            // % keeps the sign of a negative number. The accepted values are the root, either
            // third and the fifth.
            int pc = ((pitchOf(s, candidate) - s.root - chordRoot) % 12 + 12) % 12;
            if (pc == 0 || pc == 3 || pc == 4 || pc == 7) return candidate;
        }
    }
    return degree;
}

// Two passes: the first chooses onsets and pitches, the second sets lengths. Echoed onsets draw no
// random number, so changing which bars echo also changes the notes that follow.
std::vector<Note> melody(const MusicComposer::Style& s, Synth& rng, double step) {
    std::vector<Note> notes;
    int stepsPerBar = s.beatsPerBar * s.stepsPerBeat;
    int degree = static_cast<int>(s.scale.size());  // start an octave above the tonic
    std::vector<std::vector<int>> barDegrees(static_cast<size_t>(s.bars));
    for (int bar = 0; bar < s.bars; ++bar) {
        // Bars 4 and 5 echo bars 0 and 1 so the loop has a recognisable phrase.
        bool echo = s.bars >= 8 && (bar == 4 || bar == 5);
        // An echo bar also borrows the rhythm of the bar it repeats, so the k-th onset of one
        // matches the k-th of the other. With three rhythms, bar 4 would otherwise take rhythm 1
        // instead of 0.
        const std::string& rhythm =
            s.rhythms[static_cast<size_t>(echo ? bar - 4 : bar) % s.rhythms.size()];
        int chord = s.progression[static_cast<size_t>(bar) % s.progression.size()];
        int k = 0;
        for (int i = 0; i < stepsPerBar && i < static_cast<int>(rhythm.size()); ++i) {
            if (rhythm[static_cast<size_t>(i)] != 'x') continue;
            if (echo && k < static_cast<int>(barDegrees[static_cast<size_t>(bar - 4)].size())) {
                degree = barDegrees[static_cast<size_t>(bar - 4)][static_cast<size_t>(k)];
            } else {
                double r = rng.chance();
                // Cumulative thresholds: r = 0.65 lies between 0.6 and 0.72 and steps down two
                // degrees. Anything from 0.84 up repeats the note.
                degree += r < 0.3 ? -1 : r < 0.6 ? 1 : r < 0.72 ? -2 : r < 0.84 ? 2 : 0;
                int n = static_cast<int>(s.scale.size());
                // Holds the walk near the upper octave; a seven-note scale allows degrees 4 to 16.
                // The chord snap below comes afterwards and can move up to three degrees beyond
                // this.
                degree = std::clamp(degree, n - 3, 2 * n + 2);
                if (i % s.stepsPerBeat == 0) degree = chordDegree(s, degree, chord);
            }
            // The second half of the last bar rests on the upper tonic, the same degree the walk
            // starts from, so the repeat joins up. This overrides both the walk and an echo.
            if (bar == s.bars - 1 && i >= stepsPerBar / 2)
                degree = static_cast<int>(s.scale.size());
            barDegrees[static_cast<size_t>(bar)].push_back(degree);
            notes.push_back({(bar * stepsPerBar + i) * step, 0, pitchOf(s, degree)});
            ++k;
        }
    }
    double loop = s.bars * stepsPerBar * step;
    for (size_t i = 0; i < notes.size(); ++i) {
        // The last note is measured to the first note of the next pass. Lengths are capped at two
        // beats and cut to 92 percent to separate the notes: at 100 bpm the longest is 1.2 * 0.92
        // = 1.104 s.
        double next = i + 1 < notes.size() ? notes[i + 1].start : loop + notes[0].start;
        notes[i].length = std::min(next - notes[i].start, step * s.stepsPerBeat * 2) * 0.92;
    }
    return notes;
}

// Plucked and bell voices get more than the written length, with a minimum, so short notes can
// still ring. The factors on `gain` balance the voices against each other.
void play(Synth& synth, Track& t, MusicComposer::Voice v, double start, int pitch, double length,
          float gain) {
    double f = Synth::midi(pitch);
    switch (v) {
        case MusicComposer::Voice::Pluck:
            synth.pluck(t, start, f, std::max(0.8, length * 2), gain, 0.7f);
            break;
        case MusicComposer::Voice::Sitar:
            synth.pluck(t, start, f, std::max(1.2, length * 2.5), gain, 0.9f, 1.6f);
            break;
        case MusicComposer::Voice::Flute:
            synth.tone(t, start, f, length, gain * 0.6f, Synth::flute());
            break;
        case MusicComposer::Voice::Reed:
            synth.tone(t, start, f, length, gain * 0.45f, Synth::reed());
            break;
        case MusicComposer::Voice::Brass:
            synth.tone(t, start, f, length, gain * 0.4f, Synth::brass());
            break;
        case MusicComposer::Voice::Bowed:
            synth.tone(t, start, f, length, gain * 0.45f, Synth::bowed());
            break;
        case MusicComposer::Voice::Bell:
            synth.bell(t, start, f, std::max(0.6, length * 2), gain * 0.5f);
            break;
    }
}

// A steady root-and-fifth hum; each partial gets a whole number of cycles in the loop.
void drone(Track& t, int pitch) {
    double seconds = t.seconds();
    const double partials[][2] = {{1, 0.5}, {1.5, 0.3}, {2, 0.25}, {3, 0.1}};
    for (const auto& pt : partials) {
        // Rounding to a multiple of 1 / seconds makes the wave end where it began. In a 19.2 s
        // loop, 73.42 Hz would make 1409.66 cycles, so it becomes 1410 / 19.2 = 73.4375 Hz.
        double f = std::round(Synth::midi(pitch) * pt[0] * seconds) / seconds;
        for (long i = 0; i < t.size(); ++i) {
            double time = i / double(Track::kRate);
            // Two full swells per loop, between 0.6 and 1.0, so the loudness also meets at the
            // seam.
            double swell = 0.8 + 0.2 * std::sin(2 * M_PI * time * 2 / seconds);
            t.add(i, static_cast<float>(pt[1] * swell * std::sin(2 * M_PI * f * time)));
        }
    }
}

// A short room: a few wrapping echoes, so the tail of the last bar rings into the first.
void room(Track& t) {
    // The echoes read from this copy; reading the live track would echo the echoes already added.
    std::vector<float> dry = t.samples();
    const double delays[] = {0.083, 0.131, 0.197};
    for (double d : delays) {
        long offset = static_cast<long>(d * Track::kRate);
        for (long i = 0; i < t.size(); ++i) t.add(i + offset, dry[static_cast<size_t>(i)] * 0.14f);
    }
}

}  // namespace

Track MusicComposer::compose(const Style& s) {
    double step = 60.0 / s.bpm / s.stepsPerBeat;
    int stepsPerBar = s.beatsPerBar * s.stepsPerBeat;
    Track track(s.bars * stepsPerBar * step, true);
    Synth synth(s.seed);
    Track lead(track.seconds(), true), low(track.seconds(), true), drums(track.seconds(), true);

    auto notes = melody(s, synth, step);
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        // In the second half, every other note goes to the counter voice, which makes the two
        // voices alternate.
        bool answer = n.start >= track.seconds() / 2 && i % 2 == 1;
        play(synth, lead, answer ? s.counter : s.lead, n.start, n.pitch, n.length, 0.5f);
    }
    double bar = stepsPerBar * step;
    for (int b = 0; b < s.bars; ++b) {
        int chord = s.progression[static_cast<size_t>(b) % s.progression.size()];
        // Two octaves under the melody's tonic, moved by the chord: root 62 with chord 5 gives 43.
        int pitch = s.root - 24 + chord;
        play(synth, low, s.bass, b * bar, pitch, bar * 0.48, 0.55f);
        // The second half of the bar repeats the root in even bars and moves to the fifth in odd
        // ones.
        play(synth, low, s.bass, b * bar + bar / 2, pitch + (b % 2 ? 7 : 0), bar * 0.45, 0.4f);
        // The pads hold the octave and the fifth above it (12 + 7 = 19) for most of the bar.
        synth.tone(low, b * bar, Synth::midi(pitch + 12), bar * 0.9, 0.12f, Synth::pad());
        synth.tone(low, b * bar, Synth::midi(pitch + 19), bar * 0.9, 0.08f, Synth::pad());
        // Skips the rest of this bar, so anything added below here will not run for styles without
        // drums.
        if (s.drums.empty()) continue;
        const std::string& pattern = s.drums[static_cast<size_t>(b) % s.drums.size()];
        for (int i = 0; i < stepsPerBar && i < static_cast<int>(pattern.size()); ++i) {
            char c = pattern[static_cast<size_t>(i)];
            if (c == '.') continue;
            float gain = (c == 'h' || c == 't') ? 0.35f : 0.6f;
            synth.drum(drums, b * bar + i * step, drumFor(c), gain);
        }
    }
    if (s.drone) {
        Track hum(track.seconds(), true);
        drone(hum, s.root - 24);
        track.mix(hum, 0.05f);
    }
    track.mix(lead, 0.5f);
    track.mix(low, 0.45f);
    track.mix(drums, 0.5f);
    // The room follows the mix so its echoes cover all the parts. The fades come last, because
    // they must act on the ends as the rotation leaves them.
    room(track);
    track.compress(1.8f);
    track.normalise(0.8f);
    track.rotate(0.04);
    track.fadeEnds(0.015, 0.015);
    return track;
}

}  // namespace assetgen
