/*
 * Keeps one process-wide state behind static methods and writes each message box, URL and end
 * request to the record before acting on it. Boxes and URLs then go through desktopServices, which
 * yields the installed services only outside headless mode, while the end handler runs in either
 * mode.
 */
#include "engine/service/Platform.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

struct PlatformState {
    bool headless = true;
    std::unique_ptr<PlatformServices> services;
    std::function<void()> endHandler;
    std::vector<std::string> record;
};

PlatformState& state() {
    static PlatformState s;
    return s;
}

// Desktop mode with no services is a set-up mistake; say so rather than do nothing quietly.
PlatformServices* desktopServices(const char* what) {
    // Returns before the log line, so a headless run without services stays quiet.
    if (state().headless) return nullptr;
    if (!state().services)
        log("Platform: no platform services installed; %s is only recorded", what);
    return state().services.get();
}

}  // namespace

void Platform::setHeadless(bool headless) {
    state().headless = headless;
}

bool Platform::isHeadless() {
    return state().headless;
}

void Platform::setServices(std::unique_ptr<PlatformServices> services) {
    // The services installed before are destroyed here.
    state().services = std::move(services);
}

void Platform::showMessageBox(const std::string& title, const std::string& message) {
    state().record.push_back("message " + title + "|" + message);
    if (auto* services = desktopServices("the message box"))
        services->showMessageBox(title, message);
}

void Platform::openURL(const std::string& url) {
    state().record.push_back("openURL " + url);
    if (auto* services = desktopServices("the URL")) services->openURL(url);
}

std::optional<Keymap> Platform::systemKeymap() {
    // Does not go through desktopServices: missing services are no error here, and the question is
    // not recorded.
    if (state().headless || !state().services) return std::nullopt;
    auto keymap = state().services->systemKeymap();
    if (keymap && keymap->keys.empty()) {
        log("Platform: the system's keymap has no keys of the typing area; it is not used");
        return std::nullopt;
    }
    return keymap;
}

void Platform::setEndApplicationHandler(std::function<void()> handler) {
    state().endHandler = std::move(handler);
}

void Platform::endApplication() {
    state().record.push_back("endApplication");
    if (state().endHandler) state().endHandler();
}

const std::vector<std::string>& Platform::getRecord() {
    // The reference shows the live record, so later requests and clearRecord change what the
    // caller sees.
    return state().record;
}

void Platform::clearRecord() {
    state().record.clear();
}

}  // namespace engine
