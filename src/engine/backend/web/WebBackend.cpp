/*
 * Registers the web versions of text, picture, screenshot and platform services with the engine's
 * shared holders. Text and screenshots are registered as factories that build an object when
 * called, while the image codec and the platform services are built at once and handed over.
 */
#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>

#include <memory>

#include "engine/backend/PlatformServices.h"
#include "engine/backend/raster/RasterRenderDevice.h"
#include "engine/backend/web/FreeTypeTextRasterizer.h"
#include "engine/backend/web/WebImageCodec.h"
#include "engine/resource/FontCache.h"
#include "engine/runtime/Screenshot.h"
#include "engine/service/Platform.h"

namespace engine {

namespace {

class WebPlatformServices : public PlatformServices {
public:
    void showMessageBox(const std::string& title, const std::string& message) override {
        EM_ASM({ window.alert(UTF8ToString($0) + '\n\n' + UTF8ToString($1)); }, title.c_str(),
               message.c_str());
    }
    void openURL(const std::string& url) override {
        // With noopener the opened page gets no reference back to the game's window.
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    }
    // The browser does not tell a page the keyboard's layout.
    std::optional<Keymap> systemKeymap() override { return std::nullopt; }
};

}  // namespace

void installWebServices(const std::string& defaultFont) {
    // The font name is captured by value because the factory may run after the caller's string is
    // gone.
    FontCache::getInstance()->setRasterizerFactory(
        [defaultFont] { return std::make_unique<FreeTypeTextRasterizer>(defaultFont); });
    ImageCodec::install(std::make_unique<WebImageCodec>());
    setScreenshotDeviceFactory([](int width, int height) -> std::unique_ptr<RenderDevice> {
        return std::make_unique<RasterRenderDevice>(width, height, 1);
    });
    Platform::setServices(std::make_unique<WebPlatformServices>());
}

}  // namespace engine
