#include "app/FirstScene.h"

#include "app/KXZSessionController.h"
#include "screens/KXZMapLayer.h"
#include "screens/ScreenRegistry.h"

namespace quill {

// Until the splash and the menus exist the game opens on stage 0's level map, so the loop
// map -> level -> results -> map can be played; this then returns the splash's scene.
engine::RefPtr<engine::Scene> makeFirstScene() {
    registerScreens();
    KXZSessionController::sharedInstence()->setCurrentStage(0);
    return KXZMapLayer::createScene();
}

}  // namespace quill
