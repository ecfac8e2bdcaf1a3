#pragma once

namespace engine {

/// Hands the engine SDL's implementations of its services: text (SDL_ttf), picture files
/// (SDL_image), off-screen pictures for screenshots (SDL's software renderer) and the desktop
/// side of Platform (message boxes, the browser). Call it before the first scene is built;
/// calling it again only puts the same services back. Nothing opens yet: the window
/// (SdlWindow::create, which also takes Platform out of headless mode) and the sound device
/// (AudioEngine::setDevice(std::make_unique<SdlAudioDevice>())) are opened by whoever wants
/// them. The test harness calls it too, so tests draw text and pictures as the game does.
void installSdlServices();

}  // namespace engine
