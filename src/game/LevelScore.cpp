#include "game/LevelScore.h"

#include <algorithm>

#include "game/DifficultySchedule.h"

namespace {

constexpr int kStreakForReward = 5;
constexpr int kBaseCoins = 25;
constexpr int kWellDoneCoins = 5;
constexpr int kHotDamnCoins = 10;
constexpr float kJailShare = 0.85f;
constexpr int kHurryUpAfterSeconds = 5;
// Keystrokes in a typists' word, the space included.
constexpr int kKeysPerWord = 5;

int starBonus(int stars) {
    switch (stars) {
        case 1:
            return 33;
        case 2:
            return 66;
        case 3:
            return 100;
        default:
            return 0;
    }
}

}  // namespace

LevelScore::LevelScore(int words, float targetWpm)
    : targetWpm_(targetWpm),
      totalSeconds_(DifficultySchedule::timeBudgetSeconds(words, targetWpm)),
      remainingSeconds_(totalSeconds_) {}

LevelScore::Reward LevelScore::wordAccepted() {
    ++correctWords_;
    if (++streak_ < kStreakForReward) return Reward::None;
    streak_ = 0;
    ++remainingSeconds_;
    ++wellDoneCount_;
    if (++streakRewards_ < 2) return Reward::WellDone;
    streakRewards_ = 0;
    ++hotDamnCount_;
    --wellDoneCount_;
    ++remainingSeconds_;
    return Reward::HotDamn;
}

void LevelScore::wordRefused() {
    ++wrongWords_;
    streak_ = 0;
    streakRewards_ = 0;
}

bool LevelScore::secondPassed() {
    --remainingSeconds_;
    ++usedSeconds_;
    return remainingSeconds_ < 1;
}

// Spent here is the budget less what is left, so the streaks' bonus seconds hold off the
// jail and the hurry-up as they hold off the end.
bool LevelScore::jailDue() const {
    return static_cast<float>(totalSeconds_ - remainingSeconds_) >=
           static_cast<float>(totalSeconds_) * kJailShare;
}

float LevelScore::jailSeconds() const {
    return static_cast<float>(totalSeconds_) * (1 - kJailShare);
}

bool LevelScore::hurryUpDue() {
    if (hurryUpCalled_ || targetWpm_ <= wpm_ ||
        totalSeconds_ - remainingSeconds_ <= kHurryUpAfterSeconds)
        return false;
    hurryUpCalled_ = true;
    return true;
}

const char* rewardText(LevelScore::Reward reward) {
    switch (reward) {
        case LevelScore::Reward::WellDone:
            return "Well Done!";
        case LevelScore::Reward::HotDamn:
            return "Hot Damn!";
        case LevelScore::Reward::None:
            break;
    }
    return nullptr;
}

float LevelScore::measureWpm(double elapsedSeconds) {
    // Right after an early time freeze the counted time can be none at all: no speed yet.
    wpm_ = elapsedSeconds > 0 ? static_cast<float>(correctWords_ / (elapsedSeconds / 60.0)) : 0.0f;
    return wpm_;
}

void LevelScore::keyTyped(bool right, double at) {
    if (keystrokes_++ == 0) firstKeyAt_ = at;
    if (right) ++rightKeystrokes_;
}

void LevelScore::finish(double elapsedSeconds, double at) {
    measureWpm(elapsedSeconds);
    endAt_ = at;
}

int LevelScore::starsForShareLeft(float shareLeft) {
    int stars = 0;
    if (shareLeft > 0) ++stars;
    if (shareLeft > 0.25f) ++stars;
    // Widened on purpose: exactly two fifths of the budget left, whose float lies just above
    // the double 0.4, earns the third star.
    if (static_cast<double>(shareLeft) > 0.4) ++stars;
    return stars;
}

int LevelScore::runCoins() const {
    return kBaseCoins + kWellDoneCoins * wellDoneCount_ + kHotDamnCoins * hotDamnCount_;
}

float LevelScore::accuracy() const {
    const int submitted = correctWords_ + wrongWords_;
    if (submitted <= 0) return 0.0f;
    return static_cast<float>(correctWords_) / static_cast<float>(submitted);
}

std::optional<float> LevelScore::keystrokeAccuracy() const {
    if (keystrokes_ <= 0) return std::nullopt;
    return 100.0f * static_cast<float>(rightKeystrokes_) / static_cast<float>(keystrokes_);
}

std::optional<float> LevelScore::standardWpm() const {
    if (keystrokes_ <= 0 || !endAt_) return std::nullopt;
    // The first key starts the typist's clock; a run that ends on it has no speed to speak of.
    const double minutes = (*endAt_ - firstKeyAt_) / 60.0;
    if (minutes <= 0) return 0.0f;
    return static_cast<float>(rightKeystrokes_ / static_cast<double>(kKeysPerWord) / minutes);
}

float LevelScore::usedShare() const {
    if (totalSeconds_ <= 0) return 1.0f;
    const float total = static_cast<float>(totalSeconds_);
    return std::clamp((total - static_cast<float>(remainingSeconds_)) / total, 0.0f, 1.0f);
}

namespace {

// The share left as the stars see it, computed one way for the result and the breakdown.
float shareLeft(int remaining, int total) {
    return total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f;
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

StarBreakdown starBreakdown(const LevelScore& score) {
    StarBreakdown b;
    b.budget = score.getTotalSeconds();
    b.used = score.getUsedSeconds();
    b.bonus = score.getBonusSeconds();
    b.left = score.getRemainingSeconds();
    b.wellDone = score.getWellDoneCount();
    b.hotDamn = score.getHotDamnCount();
    b.stars = LevelScore::starsForShareLeft(shareLeft(b.left, b.budget));
    // Seconds left move by whole seconds, so the least whole count that earns k stars is its
    // threshold; the whole budget left always earns three.
    for (int k = 1; k <= 3; ++k)
        for (int s = 1; s <= b.budget; ++s)
            if (LevelScore::starsForShareLeft(shareLeft(s, b.budget)) >= k) {
                b.thresholds[k - 1] = s;
                break;
            }
    return b;
}

std::vector<std::string> StarBreakdown::lines() const {
    auto seconds = [](int s) { return s > 0 ? std::to_string(s) : std::string("-"); };
    return {
        "Time: " + std::to_string(used) + " of " + std::to_string(budget) + " s, +" +
            std::to_string(bonus) + " s bonus, " + std::to_string(std::max(left, 0)) +
            " s left: " + plural(stars, "star", "stars"),
        "Stars: 1 at " + seconds(thresholds[0]) + " s left, 2 at " + seconds(thresholds[1]) +
            " s, 3 at " + seconds(thresholds[2]) + " s",
        "Streaks: " + plural(wellDone, "Well Done", "Well Dones") + " +" +
            std::to_string(wellDone) + " s, " + plural(hotDamn, "Hot Damn", "Hot Damns") + " +" +
            std::to_string(2 * hotDamn) + " s",
    };
}

LevelResult levelResult(const LevelScore& score, int stage, int level, int oldStars) {
    LevelResult result;
    result.stage = stage;
    result.level = level;
    result.wpm = std::max(score.getWpm(), 0.0f);
    const int stars = LevelScore::starsForShareLeft(
        shareLeft(score.getRemainingSeconds(), score.getTotalSeconds()));
    result.runStars = stars;
    result.won = stars > 0;
    result.coins = score.runCoins();
    if (result.won && stars > oldStars)
        result.coins += starBonus(stars) * (stage + 1) * (level + 1);
    result.stars = result.won ? std::max(stars, oldStars) : 0;
    result.accuracy = score.accuracy();
    result.keystrokeAccuracy = score.keystrokeAccuracy();
    result.standardWpm = score.standardWpm();
    return result;
}
