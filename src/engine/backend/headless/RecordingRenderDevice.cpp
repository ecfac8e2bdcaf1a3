/*
 * Each render replaces the copied list and viewport, while texture sizes stay across frames until
 * destroyed.
 */
#include "engine/backend/headless/RecordingRenderDevice.h"

namespace engine {

TextureId RecordingRenderDevice::createTexture(const Image& image) {
    // Starts at 1, leaving 0 for no texture; destroying one does not free its id.
    const TextureId id = next_++;
    sizes_[id] = {static_cast<float>(image.width), static_cast<float>(image.height)};
    return id;
}

void RecordingRenderDevice::render(const DrawList& list, const Viewport& viewport) {
    last_ = list;
    viewport_ = viewport;
    ++frames_;
}

Size RecordingRenderDevice::getTextureSize(TextureId id) const {
    auto it = sizes_.find(id);
    return it == sizes_.end() ? Size{} : it->second;
}

}  // namespace engine
