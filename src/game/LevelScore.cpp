#include "game/LevelScore.h"

#include <algorithm>

#include "game/DifficultySchedule.h"

namespace {

constexpr int kStreakForReward = 5;
constexpr int kBaseCoins = 25;
constexpr int kWellDoneCoins = 5;
constexpr int kHotDamnCoins = 10;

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
    return remainingSeconds_ < 1;
}

float LevelScore::measureWpm(long long elapsedSeconds) {
    // Right after an early time freeze the start lies ahead of the clock: no speed yet.
    wpm_ = elapsedSeconds > 0
               ? static_cast<float>(correctWords_) / (static_cast<float>(elapsedSeconds) / 60.0f)
               : 0.0f;
    return wpm_;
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
    if (correctWords_ <= 0) return 0.0f;
    return static_cast<float>(correctWords_ - wrongWords_) / static_cast<float>(correctWords_);
}

float LevelScore::usedShare() const {
    if (totalSeconds_ <= 0) return 1.0f;
    const float total = static_cast<float>(totalSeconds_);
    return std::clamp((total - static_cast<float>(remainingSeconds_)) / total, 0.0f, 1.0f);
}

LevelResult levelResult(const LevelScore& score, int stage, int level, int oldStars) {
    LevelResult result;
    result.stage = stage;
    result.level = level;
    result.wpm = std::max(score.getWpm(), 0.0f);
    const int total = score.getTotalSeconds();
    const float shareLeft =
        total > 0 ? static_cast<float>(score.getRemainingSeconds()) / static_cast<float>(total)
                  : 0.0f;
    const int stars = LevelScore::starsForShareLeft(shareLeft);
    result.won = stars > 0;
    result.coins = score.runCoins();
    if (result.won && stars > oldStars)
        result.coins += starBonus(stars) * (stage + 1) * (level + 1);
    result.stars = result.won ? std::max(stars, oldStars) : 0;
    result.accuracy = score.accuracy();
    return result;
}
