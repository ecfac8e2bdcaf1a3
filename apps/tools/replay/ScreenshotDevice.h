#pragma once

#include "engine/backend/RenderDevice.h"
#include "engine/backend/sdl/SoftwareRenderDevice.h"

namespace replay {

/// The headless window's render device: textures live in a software renderer, but frames are
/// only kept, not drawn; a screenshot draws the last frame kept. A script waits through
/// thousands of frames and shoots a few of them, and each software draw costs milliseconds.
class ScreenshotDevice : public engine::RenderDevice {
public:
    ScreenshotDevice(int width, int height) : software_(width, height) {}
    ~ScreenshotDevice() override;
    ScreenshotDevice(const ScreenshotDevice&) = delete;
    ScreenshotDevice& operator=(const ScreenshotDevice&) = delete;

    bool isValid() const { return software_.isValid(); }
    bool hasFrame() const { return hasFrame_; }

    engine::TextureId createTexture(const engine::Image& image) override {
        return software_.createTexture(image);
    }
    void destroyTexture(engine::TextureId id) override { software_.destroyTexture(id); }
    void render(const engine::DrawList& list, const engine::Viewport& viewport) override;
    /// Draws the last frame kept and reads it back; false before the first frame.
    bool readPixels(engine::Image& out) override;

private:
    engine::SoftwareRenderDevice software_;
    engine::DrawList last_;
    engine::Viewport viewport_;
    bool hasFrame_ = false;
    bool drawn_ = false;
};

}  // namespace replay
