#pragma once

#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/KXTypingCoach.h"

class KXHudLayer;
class KXParagraph;
struct LevelLayout;

/// The typing coach's part of a level. With the coach setting on, the level gets a slot for
/// the coach's keyboard and a fair pause: the paragraph hides while the level is paused, so it
/// cannot be read ahead. The slot is added before the HUD so the HUD (and the powerup
/// introduction's arrows) draw over the keyboard.
///
///     coach_.addSlot(this);   // before the HUD
///     addChild(hud);
///     coach_.addKeyboard(winSize_, layout_, *hud_, *paragraph_);
class LevelCoach {
public:
    /// Reads the setting; with it on, adds the keyboard's slot to `level`.
    void addSlot(engine::Node* level);
    /// With the setting on, the keyboard in what the bottom quarter of the screen leaves free
    /// under the layout's furniture and the HUD. A level with too little room for a legible
    /// keyboard goes without it, and a log line says so. The keyboard follows the paragraph's
    /// current word and the layout's text field; both must outlive it, as the level's children.
    void addKeyboard(engine::Size winSize, const LevelLayout& layout, const KXHudLayer& hud,
                     const KXParagraph& paragraph);
    /// A character is about to be typed: a wrong one flashes.
    void characterTyped(std::string_view character);
    /// With the fair pause, hides (or shows again) the paragraph's board and panel.
    void hideParagraph(const LevelLayout& layout, bool hidden) const;

    bool hasFairPause() const { return slot_ != nullptr; }
    /// Null with the setting off or no room for it.
    KXTypingCoach* keyboard() const { return keyboard_; }

private:
    engine::Node* slot_ = nullptr;  // a child of the level
    KXTypingCoach* keyboard_ = nullptr;
};
