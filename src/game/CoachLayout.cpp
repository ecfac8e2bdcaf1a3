#include "game/CoachLayout.h"

#include <string>

#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"

namespace quill {

const KeyboardLayout* systemKeyboardLayout() {
    const auto keymap = engine::Platform::systemKeymap();
    // Asked at every level; one line per run is enough to explain a fallback on screen.
    static bool told = false;
    if (!keymap) {
        if (!told && !engine::Platform::isHeadless()) {
            told = true;
            engine::log("Coach: the system's keymap cannot be read; it shows the fallback %s",
                        KeyboardLayout::usQwerty().name().c_str());
        }
        return nullptr;
    }
    const KeyboardLayout& layout = KeyboardLayout::fromKeymap(*keymap);
    // The name as the system gives it, each time the player's keymap changes.
    static const KeyboardLayout* last = nullptr;
    if (&layout != last) {
        last = &layout;
        engine::logVerbose("Coach: the system's keymap is %s", layout.name().c_str());
    }
    return &layout;
}

const KeyboardLayout& coachKeyboardLayout() {
    const std::string choice = CoachSettings::layoutChoice();
    if (!choice.empty()) {
        if (const KeyboardLayout* chosen = KeyboardLayout::byId(choice)) return *chosen;
        engine::log("Coach: no keyboard layout \"%s\" (%s); following the system's", choice.c_str(),
                    CoachSettings::kLayoutKey);
    }
    if (const KeyboardLayout* system = systemKeyboardLayout()) return *system;
    return KeyboardLayout::usQwerty();
}

}  // namespace quill
