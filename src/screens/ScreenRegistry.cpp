#include "screens/ScreenRegistry.h"

#include <string>
#include <vector>

#include "app/KXZSessionController.h"
#include "data/GameShape.h"
#include "engine/runtime/SceneRegistry.h"
#include "game/KXGameLayer.h"
#include "game/PowerupLoadout.h"
#include "screens/KXZLevelEnd.h"
#include "screens/KXZMapLayer.h"
#include "social/KXSocialAPIController.h"

namespace {

using Args = std::vector<std::string>;

std::string readIndex(const Args& args, int last, int& out) {
    if (args.empty()) return "needs a number";
    try {
        out = std::stoi(args[0]);
    } catch (const std::exception&) {
        return "needs a number, not \"" + args[0] + "\"";
    }
    if (out < 0 || out > last) return "takes 0 to " + std::to_string(last);
    return {};
}

void addCommandUnlessTaken(const std::string& name, engine::SceneRegistry::Command command) {
    auto* registry = engine::SceneRegistry::getInstance();
    if (!registry->hasCommand(name)) registry->registerCommand(name, std::move(command));
}

}  // namespace

void registerScreens() {
    auto* registry = engine::SceneRegistry::getInstance();
    registry->registerScene("KXZMapLayer", [] { return KXZMapLayer::createScene(); });
    registry->registerScene("KXZLevelEnd", [] { return KXZLevelEnd::createScene(); });
    registry->registerScene("KXGameLayer", [] { return KXGameLayer::createScene(); });
    // Every call the game has made to the host so far, one per line.
    registry->registerRecord("host.txt", [] {
        return KXSocialAPIController::getSharedInstance()->getHostCalls();
    });

    addCommandUnlessTaken("set-stage", [](const Args& args) {
        int stage = 0;
        auto error = readIndex(args, kLastStage, stage);
        if (error.empty()) KXZSessionController::sharedInstence()->setCurrentStage(stage);
        return error;
    });
    addCommandUnlessTaken("set-level", [](const Args& args) {
        int level = 0;
        auto error = readIndex(args, kLastLevel, level);
        if (error.empty()) KXZSessionController::sharedInstence()->setCurrentLevelNum(level);
        return error;
    });
    addCommandUnlessTaken("loadout", [](const Args&) {
        KXZSessionController::sharedInstence()->removeAllpowerUps();
        applyPowerupLoadout();
        return std::string{};
    });
}
