#pragma once

#include <optional>
#include <string>
#include <vector>

/// The arithmetic of one run of a level, with no engine and no stores behind it: the level
/// tells it what happens (a key typed, a word accepted, typed by a powerup or refused, a second
/// gone, the end) and reads the figures back; at the end it turns them into the result to store.
/// Times are seconds of the engine clock's monotonic now().
///
///     LevelScore score(words, DifficultySchedule::targetWpm(stage, level));
///     score.keyTyped(right, clock->now());
///     if (const char* praise = rewardText(score.wordAccepted())) present(praise);
///     if (score.secondPassed()) gameOver();           // the budget ran out
///     score.finish(runSeconds, clock->now());          // gameOver, the last word counted
///     LevelResult result = levelResult(score, stage, level, oldStars);
class LevelScore {
public:
    /// What a streak earned with the word just accepted.
    enum class Reward { None, WellDone, HotDamn };

    /// A run of `words` words at `targetWpm` words a minute: the budget is the whole seconds
    /// that takes.
    LevelScore(int words, float targetWpm);

    /// A typed word matched. Every fifth in a row gives a second (Well Done!); every second
    /// such reward gives one more and turns the last Well Done into a Hot Damn.
    Reward wordAccepted();
    /// A word typed by a powerup: it counts, but builds no streak.
    void wordTypedForThePlayer() { ++correctWords_; }
    /// A submitted word that did not match: the streak starts over.
    void wordRefused();
    /// A key the player typed at `at`: `right` when it was the character due (a refused space,
    /// or a key typed while the field is already wrong, is not). Backspace is no keystroke.
    void keyTyped(bool right, double at);
    /// One second of the budget gone; true when none is left.
    bool secondPassed();
    /// Words a minute over `elapsedSeconds` of the run (0 while none has passed); the level's
    /// label shows it every second.
    float measureWpm(double elapsedSeconds);
    /// The run is over at `at`, `elapsedSeconds` of it counted (the time freezer's are not):
    /// the speed is measured once more, from the real end, and the standard speed is timed.
    void finish(double elapsedSeconds, double at);
    /// Whether the jail is due: 85 % of the budget is spent (bonus seconds count as unspent).
    bool jailDue() const;
    /// How long the jail stays: the seconds the last 15 % of the budget lasts.
    float jailSeconds() const;
    /// Whether "Hurry Up!" is called for: more than five seconds spent at less than the target
    /// speed. True once a run; the calls after that are false.
    bool hurryUpDue();

    /// Stars for the share of the budget left: none at 0, one above 0, two above a quarter,
    /// three above two fifths (compared in double precision, so exactly 0.4f earns three).
    static int starsForShareLeft(float shareLeft);
    /// The coins a run earns without the first-time star bonus.
    int runCoins() const;
    /// Right words over all words submitted (right and refused), 0 to 1; a powerup's words
    /// are right words. 0 when nothing was submitted.
    float accuracy() const;
    /// The share of keystrokes that were right, as a percent; none before a key is typed.
    std::optional<float> keystrokeAccuracy() const;
    /// The typists' speed: right keystrokes (spaces too) over five, a minute, from the first
    /// keystroke to the end; none before a key is typed and the run is finished.
    std::optional<float> standardWpm() const;

    int getTotalSeconds() const { return totalSeconds_; }
    /// Seconds of the budget counted so far (a time freeze counts none).
    int getUsedSeconds() const { return usedSeconds_; }
    /// Seconds the streaks gave back: one a Well Done, two a Hot Damn.
    int getBonusSeconds() const { return wellDoneCount_ + 2 * hotDamnCount_; }
    int getRemainingSeconds() const { return remainingSeconds_; }
    /// Share of the budget used, kept within 0 to 1 (bonus seconds can make it negative).
    float usedShare() const;
    float getTargetWpm() const { return targetWpm_; }
    float getWpm() const { return wpm_; }
    int getCorrectWords() const { return correctWords_; }
    int getWrongWords() const { return wrongWords_; }
    int getStreak() const { return streak_; }
    int getWellDoneCount() const { return wellDoneCount_; }
    int getHotDamnCount() const { return hotDamnCount_; }

private:
    float targetWpm_;
    int totalSeconds_;
    int remainingSeconds_;
    int usedSeconds_ = 0;
    float wpm_ = 0;
    int correctWords_ = 0;
    int wrongWords_ = 0;
    int streak_ = 0;
    int streakRewards_ = 0;
    int wellDoneCount_ = 0;
    int hotDamnCount_ = 0;
    bool hurryUpCalled_ = false;
    int keystrokes_ = 0;
    int rightKeystrokes_ = 0;
    double firstKeyAt_ = 0;
    std::optional<double> endAt_;
};

/// What the character says for a reward: "Well Done!", "Hot Damn!", or null for none.
const char* rewardText(LevelScore::Reward reward);

/// What a finished level stores: its stage and level (from 0), the speed, the best stars now
/// held (never fewer than before), whether it was won, the coins earned, the accuracy and the
/// typists' figures for the history.
struct LevelResult {
    int stage = 0;
    int level = 0;
    float wpm = 0;
    int stars = 0;
    bool won = false;
    int coins = 0;
    float accuracy = 0;
    /// The stars this run earned, whatever the level held before (its history row keeps them).
    int runStars = 0;
    std::optional<float> keystrokeAccuracy = std::nullopt;  // percent
    std::optional<float> standardWpm = std::nullopt;
};

/// How a run's stars came, in figures a player can check: the budget, the seconds counted
/// and the streaks' bonus seconds give the seconds left, and the least seconds left that earn
/// one, two and three stars (found with the same rule as the stars) say how many it earned.
struct StarBreakdown {
    int budget = 0;
    int used = 0;
    int bonus = 0;
    int left = 0;
    int thresholds[3] = {0, 0, 0};  // seconds left for 1, 2, 3 stars; 0 when none can
    int wellDone = 0;
    int hotDamn = 0;
    int stars = 0;

    /// One short line each: the time, the thresholds, the streaks.
    std::vector<std::string> lines() const;
};
StarBreakdown starBreakdown(const LevelScore& score);

/// The result of `score` for `stage`/`level`, whose best stars so far are `oldStars`: a win
/// with more stars than before adds the first-time bonus, 33, 66 or 100 coins per star count
/// times (stage + 1) times (level + 1).
LevelResult levelResult(const LevelScore& score, int stage, int level, int oldStars);
