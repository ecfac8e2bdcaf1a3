#include "game/LevelCoach.h"

#include <algorithm>

#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "game/CoachLayout.h"
#include "game/KXHudLayer.h"
#include "game/KXParagraph.h"
#include "game/LevelLayout.h"

namespace {

// The keyboard keeps this far from the screen's edges and the furniture above it, and is left
// out when the space left is lower than a legible keyboard.
constexpr float kCoachMargin = 6;
constexpr float kCoachMinHeight = 100;

// The lowest edge of the paragraph board, the input box, the WPM panel and the HUD, or `top`
// when all of them are above it.
float lowestFurnitureY(float top, const LevelLayout& layout, const KXHudLayer& hud) {
    float lowest = top;
    auto lower = [&lowest](const engine::Node* node) {
        if (node) lowest = std::min(lowest, node->getBoundingBox().getMinY());
    };
    lower(layout.paragraphBoard);
    lower(layout.inputBox);
    lower(layout.wpmPanel);
    // The HUD and its menus sit at the origin, so their items' boxes are on screen as they are.
    for (const auto& button : hud.getPowerupButtons()) lower(button.get());
    lower(hud.getPauseItem());
    lower(hud.getBarBackground());
    return lowest;
}

}  // namespace

void LevelCoach::addSlot(engine::Node* level) {
    if (!quill::CoachSettings::isOn()) return;
    auto slot = engine::Node::create();
    slot_ = slot.get();
    level->addChild(slot_);
}

void LevelCoach::addKeyboard(engine::Size winSize, const LevelLayout& layout, const KXHudLayer& hud,
                             const KXParagraph& paragraph) {
    if (!slot_) return;
    const float top =
        std::min(winSize.height / 4, lowestFurnitureY(winSize.height, layout, hud)) - kCoachMargin;
    const engine::Rect area{kCoachMargin, kCoachMargin, winSize.width - 2 * kCoachMargin,
                            top - kCoachMargin};
    if (area.size.height < kCoachMinHeight) {
        engine::log(
            "KXGameLayer: no room for the coach's keyboard under the input box (%.0f "
            "points); the level goes without it",
            static_cast<double>(area.size.height));
        return;
    }
    auto keyboard = KXTypingCoach::create(
        quill::coachKeyboardLayout(), area, [&paragraph, field = layout.textField] {
            return KXTypingCoach::Progress{paragraph.getCurrentWordText(), field->getString()};
        });
    if (!keyboard) return;
    keyboard_ = keyboard.get();
    slot_->addChild(keyboard_);
}

void LevelCoach::characterTyped(std::string_view character) {
    if (keyboard_) keyboard_->characterTyped(character);
}

void LevelCoach::hideParagraph(const LevelLayout& layout, bool hidden) const {
    if (!hasFairPause()) return;
    layout.paragraphBoard->setVisible(!hidden);
    layout.paragraphPanel->setVisible(!hidden);
}
