#include "ScreenshotDevice.h"

#include "engine/resource/TextureCache.h"

namespace replay {

// The cache keeps a table of every device it uploaded to; this one is going.
ScreenshotDevice::~ScreenshotDevice() {
    engine::TextureCache::getInstance()->releaseDevice(this);
}

void ScreenshotDevice::render(const engine::DrawList& list, const engine::Viewport& viewport) {
    last_ = list;  // reuses last_'s storage, so a frame costs a copy and no allocation
    viewport_ = viewport;
    hasFrame_ = true;
    drawn_ = false;
}

bool ScreenshotDevice::readPixels(engine::Image& out) {
    if (!hasFrame_) return false;
    if (!drawn_) {
        software_.render(last_, viewport_);
        drawn_ = true;
    }
    return software_.readPixels(out);
}

}  // namespace replay
