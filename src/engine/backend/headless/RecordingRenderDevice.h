#pragma once

#include <unordered_map>

#include "engine/backend/RenderDevice.h"

namespace engine {

/// A render device that draws nothing: it hands out texture ids (remembering only their
/// sizes) and keeps a copy of the last draw list for tests to inspect.
class RecordingRenderDevice : public RenderDevice {
public:
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override { sizes_.erase(id); }
    void render(const DrawList& list, const Viewport& viewport) override;
    bool readPixels(Image&) override { return false; }

    const DrawList& getLastDrawList() const { return last_; }
    const Viewport& getLastViewport() const { return viewport_; }
    std::size_t getFramesRendered() const { return frames_; }
    std::size_t getTextureCount() const { return sizes_.size(); }
    /// Pixel size of a live texture; zero size when the id is unknown.
    Size getTextureSize(TextureId id) const;

private:
    std::unordered_map<TextureId, Size> sizes_;
    TextureId next_ = 1;
    DrawList last_;
    Viewport viewport_;
    std::size_t frames_ = 0;
};

}  // namespace engine
