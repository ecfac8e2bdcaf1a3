#pragma once

#include <memory>

#include "engine/backend/RenderDevice.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlRenderDevice;

/// Draws draw lists into an in-memory SDL surface with SDL's software renderer, exactly as the
/// window does, so headless runs can take screenshots. Needs no video subsystem.
class SoftwareRenderDevice : public RenderDevice {
public:
    /// A width x height RGBA target; on failure (logged) every call does nothing and
    /// readPixels returns false.
    SoftwareRenderDevice(int width, int height);
    ~SoftwareRenderDevice() override;
    SoftwareRenderDevice(const SoftwareRenderDevice&) = delete;
    SoftwareRenderDevice& operator=(const SoftwareRenderDevice&) = delete;

    bool isValid() const { return device_ != nullptr; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    void render(const DrawList& list, const Viewport& viewport) override;
    /// The last rendered frame, width x height RGBA.
    bool readPixels(Image& out) override;

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;  // destroyed before the renderer it draws with
};

}  // namespace engine
