/*
 * Keeps the sign-in flag in the settings store and turns calls on the recording host into text
 * lines. The recording host's bodies are generated from the contract's operation list: each ties
 * its arguments into a tuple, callLine folds them into a line and a token, and record keeps both.
 */
#include "social/KXHostBridge.h"

#include <string_view>
#include <tuple>
#include <utility>

#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

namespace {
constexpr const char* kLoggedInKey = "IS_USER_LOGGED_IN";
}  // namespace

bool KXHostBridge::isUserLoggedIn() {
    return engine::SettingsStore::getInstance()->getBoolForKey(kLoggedInKey, false);
}

void KXHostBridge::storeUserLoggedIn(bool in) {
    engine::SettingsStore::getInstance()->setBoolForKey(kLoggedInKey, in);
}

namespace {

struct CallLine {
    std::string line;
    unsigned token = 0;
};

// A request's token is its one unsigned argument: kept apart, not written.
void add(CallLine& call, unsigned token) {
    call.token = token;
}
void add(CallLine& call, int number) {
    call.line += ' ' + std::to_string(number);
}
void add(CallLine& call, const std::string& word) {
    call.line += ' ' + word;
}

template <typename... Arguments>
CallLine callLine(std::string_view operation, const std::tuple<Arguments...>& arguments) {
    CallLine call{std::string(operation == "showInterstitial" ? "showAdd" : operation)};
    // The fold visits the arguments left to right, so words keep the parameter order. The type
    // picks the overload: an int 1 is written as " 1", an unsigned 7 becomes the token.
    std::apply([&call](const auto&... argument) { (add(call, argument), ...); }, arguments);
    return call;
}

}  // namespace

#define QUILL_RECORD_CALL(name, parameters, arguments)                    \
    void KXRecordingHost::name parameters {                               \
        CallLine call = callLine(#name, std::forward_as_tuple arguments); \
        record(std::move(call.line), call.token);                         \
    }
QUILL_HOST_OPERATIONS(QUILL_RECORD_CALL)
#undef QUILL_RECORD_CALL

void KXRecordingHost::record(std::string call, unsigned token) {
    // Operations without a token pass 0 and leave the latest request's token standing.
    if (token != 0) lastToken_ = token;
    engine::logVerbose("Host call: %s", call.c_str());
    calls_.push_back(std::move(call));
}
