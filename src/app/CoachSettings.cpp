/*
 * Passes the coach's choices straight to and from the settings store; only the switch's default is
 * held in memory, for this run.
 */
#include "app/CoachSettings.h"

#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

bool& defaultOn() {
    static bool on = false;
    return on;
}

}  // namespace

bool CoachSettings::isOn() {
    // The default goes in with each read, so a later setDefaultOn still counts while the key is
    // absent.
    return engine::SettingsStore::getInstance()->getBoolForKey(kOnKey, defaultOn());
}

void CoachSettings::setOn(bool on) {
    engine::SettingsStore::getInstance()->setBoolForKey(kOnKey, on);
}

void CoachSettings::setDefaultOn(bool on) {
    defaultOn() = on;
}

bool CoachSettings::isDefaultOn() {
    return defaultOn();
}

std::string CoachSettings::layoutChoice() {
    return engine::SettingsStore::getInstance()->getStringForKey(kLayoutKey, "");
}

void CoachSettings::setLayoutChoice(const std::string& id) {
    auto* settings = engine::SettingsStore::getInstance();
    // With the key gone, layoutChoice falls back to "".
    if (id.empty())
        settings->deleteValueForKey(kLayoutKey);
    else
        settings->setStringForKey(kLayoutKey, id);
}

}  // namespace quill
