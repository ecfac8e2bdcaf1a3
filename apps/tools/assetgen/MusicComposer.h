#pragma once

#include <string>
#include <vector>

#include "Synth.h"
#include "Track.h"

namespace assetgen {

/// Writes a looping theme from a style: a seeded melody over a bar-by-bar bass line, an
/// optional drone and a drum pattern, rendered on a wrapping track so the loop is seamless.
class MusicComposer {
public:
    enum class Voice { Pluck, Sitar, Flute, Reed, Brass, Bowed, Bell };

    struct Style {
        double bpm = 100;
        int beatsPerBar = 4;
        int stepsPerBeat = 4;
        int bars = 8;
        int root = 62;                 // MIDI note of the melody's tonic
        std::vector<int> scale;        // semitones above the tonic
        std::vector<int> progression;  // bass root of each bar, semitones above the tonic
        Voice lead = Voice::Pluck;
        Voice counter = Voice::Flute;  // answers the lead in the second half
        Voice bass = Voice::Pluck;
        bool drone = false;
        std::vector<std::string> drums;    // one string per bar pattern: step symbols
        std::vector<std::string> rhythms;  // melody onsets ('x') per bar
        unsigned seed = 1;
    };

    /// The theme, one whole number of bars long, ready to loop.
    static Track compose(const Style& style);
};

}  // namespace assetgen
