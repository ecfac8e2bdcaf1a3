/*
 * Turns the running scene into pixels without a window. saveScreenshot calls captureRunningScene,
 * which visits the scene and then the overlay into one draw list; renderDrawList draws that on a
 * device made for this one picture and reads it back. A factory must be installed first, and a
 * failure at any stage returns false up the chain.
 */
#include "engine/runtime/Screenshot.h"

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Built on first use, so a factory can be installed even during static initialisation.
ScreenshotDeviceFactory& deviceFactory() {
    static ScreenshotDeviceFactory factory;
    return factory;
}

}  // namespace

void setScreenshotDeviceFactory(ScreenshotDeviceFactory factory) {
    deviceFactory() = std::move(factory);
}

bool renderDrawList(DrawList& list, const Viewport& viewport, Image& out) {
    if (!deviceFactory()) {
        log("Screenshot: no off-screen render device installed (the backend installs one)");
        return false;
    }
    const std::unique_ptr<RenderDevice> device =
        deviceFactory()(viewport.pixelWidth, viewport.pixelHeight);
    if (!device) return false;  // the device has said why
    auto* cache = TextureCache::getInstance();
    cache->render(*device, list, viewport);
    const bool ok = device->readPixels(out);
    // Runs even when readPixels failed, and while the device still exists, since it is destroyed
    // on return.
    cache->releaseDevice(device.get());  // its textures die with it
    return ok;
}

bool captureRunningScene(Image& out, Size pixels) {
    auto* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) {
        log("Screenshot: no running scene to draw");
        return false;
    }
    // A side below one pixel stops here, before the scene is visited: 0.5 x 512 fails, 1 x 1
    // passes.
    if (pixels.width < 1 || pixels.height < 1) {
        log("Screenshot: a %g x %g picture cannot be drawn", pixels.width, pixels.height);
        return false;
    }
    // A separate list leaves the Director's getLastDrawList as the last frame left it.
    DrawList list;
    list.clearColor = director->getClearColor();
    scene->visit(list, AffineTransform::identity(), DrawState{});
    if (Node* overlay = director->getOverlay())
        overlay->visit(list, AffineTransform::identity(), DrawState{});
    return renderDrawList(list, director->getViewportFor(pixels), out);
}

bool saveScreenshot(const std::string& pngPath, Size pixels) {
    Image image;
    if (!captureRunningScene(image, pixels)) return false;
    if (!ImageCodec::installed().writePng(image, pngPath)) {
        log("Screenshot: cannot write %s", pngPath.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
