/*
 * Routes each powerup the HUD hands over: pause and autofill are dealt with here, other types go
 * to KXLevelPowerups, which calls back through boosterTypedWord() and freezeClock().
 */
#include "game/KXGameLayer.h"
#include "game/KXLevelPowerups.h"
#include "game/KXParagraph.h"
#include "game/PowerupType.h"

void KXGameLayer::applyPowerUp(int type) {
    if (type == 0) {
        showPausePopup();
    } else if (type == kPowerupAutofill) {
        if (!started_) startTypingClock();
        // Counted before the paragraph call, because that call may end the level and the word must
        // be in the score by then.
        score_.wordTypedForThePlayer();
        layout_.textField->setString("");
        paragraph_->applyPowerUp(kPowerupAutofill);
        // The last word ends the level inside the paragraph call.
        if (!over_) showProgress();
    } else {
        powerups_->apply(type);
    }
}

void KXGameLayer::boosterTypedWord() {
    score_.wordTypedForThePlayer();
    showProgress();
}

// The start second moves forward when the freeze begins, by whole seconds only: 7.5 adds 7. The
// thaw just restarts the one-second updateWPM.
void KXGameLayer::freezeClock(bool frozen, float seconds) {
    if (!frozen) {
        schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
        return;
    }
    unschedule("updateWPM");
    startSecond_ += static_cast<long long>(seconds);
}
