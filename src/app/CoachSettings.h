#pragma once

#include <string>

namespace quill {

/// The typing coach's two switches: whether the level shows the keyboard panel (and hides the
/// paragraph while paused), and which keyboard layout it draws. Both live in the settings
/// store ("COACH_ON", "COACH_LAYOUT"); what the player chose wins over the program's default,
/// which its entry point picks: on in the desktop game, off in the replay tool and in tests,
/// so their frames stay as they were.
///
///     quill::CoachSettings::setDefaultOn(true);          // apps/quillmoor/main.cpp
///     if (!quill::CoachSettings::isOn()) return;         // game/LevelCoach.cpp
///     quill::CoachSettings::setLayoutChoice("de");        // "" follows the keyboard
class CoachSettings {
public:
    static constexpr const char* kOnKey = "COACH_ON";
    static constexpr const char* kLayoutKey = "COACH_LAYOUT";

    /// The stored switch, else the default.
    static bool isOn();
    /// The player's choice: stored.
    static void setOn(bool on);
    /// Used while nothing is stored. Off unless the program says otherwise.
    static void setDefaultOn(bool on);
    static bool isDefaultOn();

    /// The layout the player picked by its id (the game's layouts name them), or "" to follow
    /// the keyboard the system reports.
    static std::string layoutChoice();
    /// "" forgets the choice.
    static void setLayoutChoice(const std::string& id);
};

}  // namespace quill
