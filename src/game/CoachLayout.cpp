/*
 * Settles which keyboard the coach draws through lookups that return null when they fail, so
 * coachKeyboardLayout has a reference to return whatever the settings or the platform say. Nothing
 * but the logging flag is remembered here; the choice is worked out afresh on each call.
 */
#include "game/CoachLayout.h"

#include <string>

#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"

namespace quill {

const KeyboardLayout* detectedKeyboardLayout() {
    const std::u32string keys = engine::Platform::keyboardLetterKeys();
    if (keys.empty()) return nullptr;
    const KeyboardLayout* layout = KeyboardLayout::detect(keys);
    // Asked at every level; one line per run is enough to explain a US keyboard on screen.
    static bool told = false;
    if (!layout && !told) {
        told = true;
        engine::log("Coach: the keyboard is none of the layouts the coach knows; it shows %s",
                    KeyboardLayout::usQwerty().name().c_str());
    }
    return layout;
}

const KeyboardLayout& coachKeyboardLayout() {
    const std::string choice = CoachSettings::layoutChoice();
    if (!choice.empty()) {
        // An id that byId does not know is logged on each call and then treated as no choice.
        if (const KeyboardLayout* chosen = KeyboardLayout::byId(choice)) return *chosen;
        engine::log("Coach: no keyboard layout \"%s\" (%s); following the keyboard", choice.c_str(),
                    CoachSettings::kLayoutKey);
    }
    if (const KeyboardLayout* detected = detectedKeyboardLayout()) return *detected;
    return KeyboardLayout::usQwerty();
}

}  // namespace quill
