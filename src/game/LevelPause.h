#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"

class KXHudLayer;
class LevelCoach;
struct LevelLayout;

/// What a pause stops and gives back. While the pause popup is up the level's own clock,
/// shaking and the powerups' timers stop, the HUD's offer windows and cool-downs among them
/// so nothing bought is lost (the rest of the HUD, the presentations and the jail run on), the
/// keyboard closes, the input box and the HUD are off and, with the coach's fair pause, the
/// paragraph hides. Closing gives everything back as it was: a HUD still off before "GO!"
/// stays off, and a keyboard that was open takes keys again at once when it is physical (a
/// desktop's never closes, so nothing would tell the player to click the input box); an
/// on-screen one stays closed until the player touches the input box.
///
///     pause_.open({this, powerups_, hud_, &layout_, &coach_}, canReplay, onChoice);
///     ...
///     pause_.close();   // the popup's Resume, or the back key again
class LevelPause {
public:
    /// The parts of the level a pause touches; non-owning, all children of `level`.
    struct Level {
        engine::Node* level;
        engine::Node* powerups;
        KXHudLayer* hud;
        const LevelLayout* layout;
        const LevelCoach* coach;
    };
    /// Pauses `level` and shows the popup over it, tagged `tag`; a second open does nothing.
    /// Replay is offered when `canReplay`; the popup's choice goes to `onChoice`.
    void open(const Level& level, bool canReplay, std::function<void(int choice)> onChoice,
              int tag);
    /// Removes the popup and resumes the level; nothing when it is not open.
    void close();

    bool isOpen() const { return popup_ != nullptr; }
    engine::ColorLayer* getPopup() const { return popup_; }

private:
    Level level_{};
    engine::ColorLayer* popup_ = nullptr;  // a child of the level while open
    bool hudWasEnabled_ = false;           // off during the introduction and the boosters
    bool keyboardWasOpen_ = false;         // closed before "GO!": typing has not started
};
