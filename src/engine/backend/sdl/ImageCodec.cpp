#include "engine/backend/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

void initCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool surfaceToImage(SDL_Surface* surface, Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return false;
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = std::size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + y * row, src + std::size_t(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(img);
    return true;
}

}  // namespace

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out) {
    if (bytes.empty()) {
        log("decodeImage: no bytes to decode");
        return false;
    }
    initCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        log("decodeImage: cannot decode %zu bytes: %s", bytes.size(), IMG_GetError());
        return false;
    }
    const bool ok = surfaceToImage(surface, out);
    SDL_FreeSurface(surface);
    if (!ok) log("decodeImage: cannot convert the picture to RGBA: %s", SDL_GetError());
    return ok;
}

bool writePng(const Image& image, const std::string& path) {
    if (image.empty() || image.rgba.size() < std::size_t(image.width) * image.height * 4) {
        log("writePng: nothing to write to %s", path.c_str());
        return false;
    }
    initCodecs();
    // SDL only reads the pixels here; the cast does not let anything write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        log("writePng: cannot wrap the image: %s", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log("writePng: cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

}  // namespace engine
