#pragma once

namespace engine {
class Window;
}

class GameApp;

namespace quill {

/// Starts the game the way a host does: installs `window` in the Director (null keeps the
/// Director's window, or lets GameApp make one), creates the one GameApp on the first call and
/// runs its launch. Returns that GameApp, which lives for the rest of the process. The caller
/// then runs the frame loop (Director::mainLoop on desktop, stepFrame in headless runs) and
/// keeps `window` alive while it does.
///
///     auto window = engine::SdlWindow::create("Quillmoor");
///     quill::launchGame(window.get());
///     engine::Director::getInstance()->mainLoop(frameClock);
GameApp& launchGame(engine::Window* window);

}  // namespace quill
