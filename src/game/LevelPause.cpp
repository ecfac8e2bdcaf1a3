/*
 * Switches a level's parts off behind a popup and on again. Opening copies the pointers and notes
 * whether the keyboard and HUD were on before it turns them off; closing works from that copy and
 * those notes, so the parts must live until then.
 */
#include "game/LevelPause.h"

#include "engine/runtime/Director.h"
#include "game/KXHudLayer.h"
#include "game/KXPausePopup.h"
#include "game/LevelCoach.h"
#include "game/LevelLayout.h"

namespace {

constexpr int kPopupZ = 99999;

}  // namespace

void LevelPause::open(const Level& level, bool canReplay, std::function<void(int)> onChoice,
                      int tag) {
    // A second pass would note the keyboard and HUD as already off, and closing would then leave
    // them off.
    if (popup_) return;
    level_ = level;
    level_.level->pause();
    level_.powerups->pause();
    level_.hud->pausePowerupTimers(true);
    keyboardWasOpen_ = level_.layout->textField->isAttachedWithIME();
    level_.layout->textField->detachWithIME();
    level_.layout->inputMenu->setEnabled(false);
    hudWasEnabled_ = level_.hud->isHudEnabled();
    level_.hud->dissabelHudLayer();
    level_.coach->hideParagraph(*level_.layout, true);

    auto popup = KXPausePopup::create(engine::Director::getInstance()->getWinSize(), canReplay,
                                      std::move(onChoice));
    popup_ = popup.get();
    level_.level->addChild(popup_, kPopupZ, tag);
}

void LevelPause::close() {
    if (!popup_) return;
    if (hudWasEnabled_) level_.hud->enableHudLayer();
    level_.layout->inputMenu->setEnabled(true);
    if (keyboardWasOpen_ && engine::Director::getInstance()->hasPhysicalKeyboard())
        level_.layout->textField->attachWithIME();
    level_.coach->hideParagraph(*level_.layout, false);
    popup_->removeFromParentAndCleanup(true);
    // Null marks the pause as closed, so the next `open` gets past its check.
    popup_ = nullptr;
    level_.level->resume();
    level_.powerups->resume();
    level_.hud->pausePowerupTimers(false);
}
