/*
 * Reads the stored sign-in flag, false when unset, and logs and keeps recorded calls.
 */
#include "social/KXHostBridge.h"

#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

bool KXHostBridge::isUserLoggedIn() {
    return engine::SettingsStore::getInstance()->getBoolForKey("IS_USER_LOGGED_IN", false);
}

void KXRecordingHost::record(std::string call, unsigned token) {
    // Calls awaiting no reply pass 0, which must not displace the last request's token.
    if (token != 0) lastToken_ = token;
    engine::logVerbose("Host call: %s", call.c_str());
    calls_.push_back(std::move(call));
}
