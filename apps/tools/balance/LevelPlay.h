#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

/// A simulated player. Speed is in the typing world's words a minute: five keystrokes, the
/// space included, make a word, so long words take longer than short ones. Each word the
/// typist submits is wrong with chance `errorRate`; a wrong word is refused, deleted key by key
/// and typed again.
///
/// A word under a hurdle cannot be read. Between words the typist taps each remover that is
/// ready while a hurdle of its kind is left (the paragraph sends it to the first such hurdle,
/// however far ahead), and waits at a word whose hurdle is still going. Autofill is kept for a
/// covered word reached while its remover is renewing; with neither ready the typist waits for
/// the first to renew. The typist buys nothing: the word booster, bomb and time freezer are
/// left alone.
struct Typist {
    double wpm = 40;
    double errorRate = 0;
};

/// Seconds a tap on a powerup button takes, from the keys to the button and back.
constexpr double kTapSeconds = 0.5;
/// Keystrokes in a typing-speed word.
constexpr int kKeysPerWord = 5;

/// How one run of a level went. Stage and level are indices from 0.
struct LevelOutcome {
    int stage = 0;
    int level = 0;
    int words = 0;
    float targetWpm = 0;
    int budgetSeconds = 0;
    int hurdles = 0;
    int stars = 0;
    /// Coins of a first clear: the run's coins and, on a win, the first-time star bonus.
    int coins = 0;
    float accuracy = 0;
    /// Seconds of the budget left when the level ended (0 when the time ran out).
    int secondsLeft = 0;
    /// The speed the game measures at the run's end and stores (correct words a minute).
    float gameWpm = 0;
    int correctWords = 0;
    /// How long the run took, from "GO!" to the last word or the last second of the budget.
    double seconds = 0;
    /// Every word was typed before the time ran out.
    bool finished = false;
    int wrongWords = 0;
    int powerupsUsed = 0;
};

/// Plays the level `stage`/`level` of paragraph `words` with `typist`, through the game's own
/// paragraph (word matching, hurdle placement and removal, "GAME_OVER"), difficulty schedule,
/// powerup loadout and score, with no window. Hurdle words are drawn from a random source
/// seeded by `seed`, stage and level, so every typist meets the same hurdles in a level; the
/// typist's slips come from another seeded by the same.
///
/// Uses the game's singletons as a level does: the session's stage, level and powerup list,
/// the Director's random source (replaced), the database's renew times and the paragraph.
LevelOutcome playLevel(const std::vector<std::string>& words, int stage, int level,
                       const Typist& typist, std::uint32_t seed);

}  // namespace balance
