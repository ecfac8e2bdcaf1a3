/*
 * Connects the engine's service hooks to their SDL implementations: text and screenshots get
 * factories that build an object on request, while the codec and platform services are handed over
 * ready-made.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <memory>

#include "engine/backend/ImageCodec.h"
#include "engine/backend/sdl/SdlPlatformServices.h"
#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/backend/sdl/TtfTextRasterizer.h"
#include "engine/resource/FontCache.h"
#include "engine/runtime/Screenshot.h"
#include "engine/service/Platform.h"

namespace engine {

namespace {

// SDL_image's free functions (backend/sdl/ImageCodec.cpp) behind the engine's interface.
class SdlImageCodec : public ImageCodec {
public:
    bool decode(const std::vector<std::uint8_t>& bytes, Image& out,
                const std::string& nameForLog) override {
        return decodeImage(bytes, out, nameForLog);
    }
    bool writePng(const Image& image, const std::string& path) override {
        // The qualifier reaches the free function; a bare writePng would find this method and
        // recurse without end.
        return engine::writePng(image, path);
    }
};

}  // namespace

void installSdlServices() {
    FontCache::getInstance()->setRasterizerFactory(
        [] { return std::make_unique<TtfTextRasterizer>(); });
    ImageCodec::install(std::make_unique<SdlImageCodec>());
    // The return type is spelled out because nullptr and the derived pointer would deduce
    // differently. An invalid device becomes null.
    setScreenshotDeviceFactory([](int width, int height) -> std::unique_ptr<RenderDevice> {
        auto device = std::make_unique<SoftwareRenderDevice>(width, height);
        if (!device->isValid()) return nullptr;
        return device;
    });
    Platform::setServices(std::make_unique<SdlPlatformServices>());
}

}  // namespace engine
