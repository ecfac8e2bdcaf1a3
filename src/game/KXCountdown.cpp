/*
 * Counts down on a label that has no timer of its own: each call to advance shows one step, and
 * the caller sets the pace.
 */
#include "game/KXCountdown.h"

#include <string>

#include "engine/action/FadeOut.h"

namespace {

constexpr float kFontSize = 300;

}  // namespace

engine::RefPtr<KXCountdown> KXCountdown::create(engine::Size winSize) {
    auto countdown = engine::createAndInit<KXCountdown>();
    if (countdown) countdown->setPosition(winSize.width / 2, winSize.height / 2);
    return countdown;
}

KXCountdown::KXCountdown()
    : engine::Label("3", "Arial", kFontSize, {}, engine::TextAlignment::Center) {}

bool KXCountdown::init() {
    renderText();
    setColor(engine::Color3B::WHITE);
    return true;
}

bool KXCountdown::advance() {
    // Brought to the front of its z-order each second, over whatever arrived since.
    if (getParent()) getParent()->reorderChild(this, getLocalZOrder());
    // next_ starts at 2, so three calls show "2", "1" and "GO!"; the third leaves it at -1, and
    // later calls stop here.
    if (next_ < 0) return false;
    if (next_ > 0) {
        setString(std::to_string(next_--));
        return false;
    }
    --next_;
    setString("GO!");
    runAction(engine::FadeOut::create(0.2f));
    return true;
}
