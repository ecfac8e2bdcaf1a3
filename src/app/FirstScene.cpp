#include "app/FirstScene.h"

#include "app/KXZSessionController.h"
#include "screens/KXZMapLayer.h"
#include "screens/ScreenRegistry.h"

namespace quill {

// Until the splash and the menus exist the game opens on stage 0's level map, so the loop
// map -> level -> results -> map can be played; this then returns the splash's scene.
engine::RefPtr<engine::Scene> makeFirstScene() {
    registerScreens();
    auto* session = KXZSessionController::sharedInstence();
    session->setCurrentStage(0);
    auto scene = KXZMapLayer::createScene();
    // Lives refilled while the game was closed come back now, as the main menu will do once
    // it exists; without this a player who left with no lives could never play again.
    session->startUpdatingLives();
    return scene;
}

}  // namespace quill
