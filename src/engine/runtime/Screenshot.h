#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/DrawList.h"
#include "engine/backend/Image.h"
#include "engine/backend/RenderDevice.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Pictures of scenes without a window: the draw list goes through an off-screen render device
/// into memory, and from there into a PNG if asked. The backend installs the device maker
/// (installSdlServices: SDL's software renderer, the same drawing code the window uses), so
/// it works on the headless backend and needs no video device. With none installed every
/// picture fails with a log line.
///
///     engine::saveScreenshot("menu.png");                  // the running scene, 768 x 1024
///     engine::Image img;
///     engine::captureRunningScene(img, {384, 512});        // half size, for a test to read
///
/// Each call builds its own software target and uploads the textures it draws, so it costs
/// milliseconds: fine for tests and tools, not for every frame.

/// Makes an off-screen device of width x height pixels; null when it cannot.
using ScreenshotDeviceFactory = std::function<std::unique_ptr<RenderDevice>(int width, int height)>;
/// Where pictures are drawn from now on; null leaves none.
void setScreenshotDeviceFactory(ScreenshotDeviceFactory factory);

/// Draws `list` as `viewport` places it into a new image of the viewport's pixel size.
bool renderDrawList(DrawList& list, const Viewport& viewport, Image& out);
/// Draws the running scene as it stands now (it is visited, no frame is run) at `pixels`,
/// with the canvas fitted as the Director fits it into a window of that size. False, with a
/// log line, when there is no running scene or the target cannot be made.
bool captureRunningScene(Image& out, Size pixels = {768, 1024});
/// captureRunningScene written to `pngPath`.
bool saveScreenshot(const std::string& pngPath, Size pixels = {768, 1024});

}  // namespace engine
