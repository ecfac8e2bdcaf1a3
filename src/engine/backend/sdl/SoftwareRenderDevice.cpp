#include "engine/backend/sdl/SoftwareRenderDevice.h"

#include <SDL.h>

#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/base/Log.h"

namespace engine {

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height) : width_(width), height_(height) {
    // The surface shares the textures' RGBA layout, so blits need no format conversion.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log("SoftwareRenderDevice: cannot create a %d x %d software target: %s", width, height,
            SDL_GetError());
        return;
    }
    device_ = std::make_unique<SdlRenderDevice>(renderer_);
}

SoftwareRenderDevice::~SoftwareRenderDevice() {
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

TextureId SoftwareRenderDevice::createTexture(const Image& image) {
    return device_ ? device_->createTexture(image) : 0;
}

void SoftwareRenderDevice::destroyTexture(TextureId id) {
    if (device_) device_->destroyTexture(id);
}

void SoftwareRenderDevice::render(const DrawList& list, const Viewport& viewport) {
    if (!device_) return;
    device_->render(list, viewport);
    // SDL queues draws until something needs the pixels; a surface has no present, so the
    // frame is drawn here and render() costs what drawing costs.
    SDL_RenderFlush(renderer_);
}

bool SoftwareRenderDevice::readPixels(Image& out) {
    return device_ && device_->readPixels(out);
}

}  // namespace engine
