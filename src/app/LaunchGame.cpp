/*
 * Gives the Director its window before the one GameApp is built, then runs that object's launch on
 * every call.
 */
#include "app/LaunchGame.h"

#include <memory>

#include "app/GameApp.h"
#include "engine/runtime/Director.h"

namespace quill {

GameApp& launchGame(engine::Window* window) {
    static std::unique_ptr<GameApp> app;
    if (window) engine::Director::getInstance()->setWindow(window);
    if (!app) app = std::make_unique<GameApp>();
    app->applicationDidFinishLaunching();
    return *app;
}

}  // namespace quill
