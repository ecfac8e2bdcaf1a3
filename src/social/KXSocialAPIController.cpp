#include "social/KXSocialAPIController.h"

#include "engine/base/Log.h"

namespace {

engine::RefPtr<KXSocialAPIController>& instance() {
    static engine::RefPtr<KXSocialAPIController> controller;
    return controller;
}

}  // namespace

KXSocialAPIController* KXSocialAPIController::getSharedInstance() {
    auto& controller = instance();
    if (!controller) controller = engine::makeRef<KXSocialAPIController>();
    return controller.get();
}

void KXSocialAPIController::purgeSharedInstance() {
    instance() = nullptr;
}

void KXSocialAPIController::vibrateForTime(int seconds) {
    record("vibrateForTime " + std::to_string(seconds));
}

void KXSocialAPIController::updateDataOnParse() {
    record("updateDataOnParse");
}

void KXSocialAPIController::showAdd() {
    record("showAdd");
}

void KXSocialAPIController::record(std::string call) {
    engine::logVerbose("Host call: %s", call.c_str());
    hostCalls_.push_back(std::move(call));
}
