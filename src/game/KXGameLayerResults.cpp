/*
 * Ends a level and turns its outcome into stored progress. gameOver() stops the clock and the
 * sounds, has storeResults() write everything, and only then opens the level end screen.
 * storeResults() works from the single level up to stage and user totals, so the totals already
 * include this run.
 */
#include <algorithm>

#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/KXZSessionController.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXGameLayer.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr int kBaseCoins = 25;
constexpr int kWellDoneCoins = 5;
constexpr int kHotDamnCoins = 10;

// 30 of 100 seconds left is a share of 0.3, which passes the first two limits and earns two stars.
// No time left earns none.
int starsForShareLeft(float ratio) {
    int stars = 0;
    if (ratio > 0) ++stars;
    if (ratio > 0.25f) ++stars;
    // Widened on purpose: exactly two fifths of the budget left, whose float lies just above
    // the double 0.4, earns the third star.
    if (static_cast<double>(ratio) > 0.4) ++stars;
    return stars;
}

int starBonus(int stars) {
    switch (stars) {
        case 1: return 33;
        case 2: return 66;
        case 3: return 100;
        default: return 0;
    }
}

}  // namespace

// over_ is set before anything else, so a second call cannot store the results or pay the coins
// twice.
void KXGameLayer::gameOver() {
    if (over_) return;
    over_ = true;
    unschedule("updateWPM");
    KXSoundController::getSharedInstance()->stopAllEffects();
    engine::NotificationCenter::getInstance()->removeObserver(this, "GAME_OVER");
    storeResults();
    quill::Navigation::open(quill::screen::kLevelEnd);
}

void KXGameLayer::storeResults() {
    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    const int s = session->getCurrentStage();
    const int l = session->getCurrentLevelNum();

    if (wpm_ < 0) wpm_ = 0;
    db->updateLevelWpm(s, l, wpm_);

    const float ratio = static_cast<float>(remainingSeconds_) / static_cast<float>(totalSeconds_);
    stars_ = starsForShareLeft(ratio);
    int coins = kBaseCoins + kWellDoneCoins * wellDoneCount_ + kHotDamnCoins * hotDamnCount_;
    // No word accepted: nothing to be accurate about.
    session->lastRunAccuracy =
        correctWords_ > 0
            ? static_cast<float>(correctWords_ - wrongWords_) / static_cast<float>(correctWords_)
            : 0.0f;

    // No stars means the level is lost: no life comes back and no level is unlocked, but the base
    // and streak coins below are still paid.
    if (stars_ == 0) {
        session->startUpdatingLives();
    } else {
        KXSoundController::getSharedInstance()->playWinSound();
        const int old = db->getLevelStars(s, l);
        // Only a better star count pays the bonus, and it pays the full amount, not the
        // difference: two stars after one, with s = 1 and l = 2, add 66 * 2 * 3 = 396 coins.
        if (stars_ > old) coins += starBonus(stars_) * (s + 1) * (l + 1);
        // A worse replay keeps the earlier stars.
        stars_ = std::max(stars_, old);
        db->updateLevelStars(s, l, stars_);
        // The last level of a stage has no next level to unlock.
        if (l < db->getNumberOfLevels(s) - 1) db->updateLevelStatus(s, l + 1, 1);
        db->updateLives(db->getUserLives() + 1);
        if (db->getUserLives() > KXZSessionController::kMaxLives)
            db->updateLives(KXZSessionController::kMaxLives);
    }

    db->updateUserCoins(db->getUserCoins() + coins);
    session->lastRunCoins = coins;

    // Totals are rebuilt from every level, not adjusted by this run, so repeating a level cannot
    // count its stars twice. The speed sum is divided by the full number of levels in the stage.
    int allStars = 0;
    for (int t = 0; t < kStageCount; ++t) {
        int stageStars = 0;
        float wpmSum = 0;
        for (int level = 0; level < kLevelsPerStage; ++level) {
            stageStars += db->getLevelStars(t, level);
            wpmSum += db->getLevelWpm(t, level);
        }
        db->updateStageWpm(t, wpmSum / kLevelsPerStage);
        db->updateStageStars(t, stageStars);
        allStars += stageStars;
    }
    db->updateUserStars(allStars);

    db->updateLocalDataBase();
    KXSocialAPIController::getSharedInstance()->updateDataOnParse();
}
