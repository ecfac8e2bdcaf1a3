/*
 * Decodes PNG and JPEG bytes in memory to RGBA through stb_image, whose implementation is compiled
 * privately into this source. Checks run from cheapest to dearest, and each failure leaves the
 * output empty.
 */
#include "engine/backend/web/WebImageCodec.h"

#include <cstring>

#include "engine/base/Log.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace engine {

bool WebImageCodec::decode(const std::vector<std::uint8_t>& bytes, Image& out,
                           const std::string& nameForLog) {
    out = Image{};
    // Always returns false, so a failed check can log and leave in one statement. An empty name
    // keeps the refusal silent.
    auto refuse = [&](const char* why) {
        if (!nameForLog.empty()) log("ImageCodec: %s is not decoded: %s", nameForLog.c_str(), why);
        return false;
    };
    // The limit is tested before the length is narrowed to the int that stb_image takes.
    if (bytes.empty() || bytes.size() > kMaxImageBytes) return refuse("no picture or too large");
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first, so a picture claiming a huge size is refused before pixels are made.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        return refuse(stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        return refuse("larger than the engine takes");
    // The final 4 asks for RGBA whatever the file holds; channels still reports the file's own
    // count. A 10 by 5 picture is therefore 200 bytes.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!pixels) return refuse(stbi_failure_reason());
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + std::size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool WebImageCodec::writePng(const Image&, const std::string&) {
    return false;
}

}  // namespace engine
