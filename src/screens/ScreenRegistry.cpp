#include "screens/ScreenRegistry.h"

#include <string>
#include <vector>

#include "app/KXSplashLayer.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "data/GameShape.h"
#include "engine/runtime/SceneRegistry.h"
#include "game/KXGameLayer.h"
#include "game/LevelResultStore.h"
#include "game/PowerupLoadout.h"
#include "screens/CoachLayoutList.h"
#include "screens/KXAboutUs.h"
#include "screens/KXCharacterLayer.h"
#include "screens/KXFriendsLayer.h"
#include "screens/KXProgressLayer.h"
#include "screens/KXTutorial.h"
#include "screens/KXUpgradesLayer.h"
#include "screens/KXZLevelEnd.h"
#include "screens/KXZMapLayer.h"
#include "screens/KXZSignin.h"
#include "screens/KXZStages.h"
#include "screens/PurchaseCredit.h"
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
    using quill::Navigation;
    namespace screen = quill::screen;
    Navigation::add<KXZMapLayer>(screen::kLevelMap);
    Navigation::add<KXZLevelEnd>(screen::kLevelEnd);
    Navigation::add<KXGameLayer>(screen::kLevel);
    Navigation::addFactory(screen::kPracticeLevel,
                           [] { return KXGameLayer::createPracticeScene(); });
    Navigation::add<KXZSignin>(screen::kMainMenu);
    Navigation::add<KXZStages>(screen::kStageSelection);
    Navigation::add<KXCharacterLayer>(screen::kCharacterSelection);
    Navigation::add<KXTutorial>(screen::kTutorial);
    Navigation::add<KXAboutUs>(screen::kAbout);
    Navigation::add<KXProgressLayer>(screen::kProgress);
    Navigation::add<CoachLayoutList>(screen::kCoachLayouts);
    // The friends screen in the scene type its opener asks for: 0 asking friends for lives, 1
    // their requests, 2 the lives they sent. By its class name too, for the replay's goto.
    Navigation::addFactory(
        screen::kFriends, [] { return KXFriendsLayer::createWithType(Navigation::openingForm()); });
    Navigation::add<KXFriendsLayer>("KXFriendsLayer");
    // The upgrades screen is reached from the main menu's settings and leads back there.
    Navigation::add<KXUpgradesLayer>(KXZSignin::kUpgradesScreen);
    Navigation::addFactory(kOpeningScreen, KXSplashLayer::createOpeningScene);
    // A store may report a purchase at any moment, even one of an earlier run, before the
    // shop is ever opened: the credit hears them all.
    KXSocialAPIController::getSharedInstance()->setPurchaseOwner(&quill::PurchaseCredit::shared());

    auto* registry = engine::SceneRegistry::getInstance();
    // Every call the game has made to the recording host so far, one per line, unless the
    // program installed a host that keeps its own record (the replay tool's sandbox).
    if (!registry->getRecords().count("host.txt"))
        registry->registerRecord(
            "host.txt", [] { return KXSocialAPIController::getSharedInstance()->getHostCalls(); });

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
    addCommandUnlessTaken("set-stars", [](const Args& args) {
        if (args.size() != 3) return std::string("takes STAGE LEVEL STARS");
        int stage = 0, level = 0, stars = 0;
        auto error = readIndex({args[0]}, kLastStage, stage);
        if (error.empty()) error = readIndex({args[1]}, kLastLevel, level);
        if (error.empty()) error = readIndex({args[2]}, 3, stars);
        if (error.empty()) storeLevelStars(stage, level, stars);
        return error;
    });
    addCommandUnlessTaken("loadout", [](const Args&) {
        applyPowerupLoadout();
        return std::string{};
    });
}
