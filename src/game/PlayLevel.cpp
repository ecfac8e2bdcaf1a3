/*
 * Starts a level by refilling the powerup list and then opening the level screen; a replay first
 * detaches the old level.
 */
#include "game/PlayLevel.h"

#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "game/PowerupLoadout.h"
#include "game/PracticeLevel.h"

void playCurrentLevel() {
    applyPowerupLoadout();  // it empties the list first
    quill::Navigation::open(quill::screen::kLevel);
}

void replayLevel(engine::Node* level, bool practice) {
    // Keeps the old level alive until this function returns, even if its parent held the last
    // other reference.
    engine::RefPtr<engine::Node> keep(level);
    engine::NotificationCenter::getInstance()->removeAllObservers(level);
    KXSoundController::getSharedInstance()->stopAllEffects();
    level->removeFromParentAndCleanup(true);
    if (practice)
        playPracticeLevel();
    else
        playCurrentLevel();
}
