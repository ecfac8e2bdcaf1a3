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

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t be16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 8 | p[1];
}

bool sideInRange(std::uint32_t side) {
    return side >= 1 && side <= std::uint32_t(kMaxImageSide);
}

const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0;
}

bool isJpeg(const std::vector<std::uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

struct Header {
    int width = 0;
    int height = 0;
};

bool chunkIs(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Whether a chunk libpng parses has its proper length for this colour type.
bool sizeFits(const std::uint8_t* type, std::uint32_t len, int colourType) {
    if (chunkIs(type, "PLTE")) return len >= 3 && len <= 768 && len % 3 == 0;
    if (chunkIs(type, "IEND")) return len == 0;
    if (chunkIs(type, "bKGD")) return len == (colourType == 3 ? 1u : colourType & 2 ? 6u : 2u);
    if (chunkIs(type, "tRNS"))
        return colourType == 3 ? len >= 1 && len <= 256 : len == (colourType == 2 ? 6u : 2u);
    if (chunkIs(type, "gAMA")) return len == 4;
    if (chunkIs(type, "cHRM")) return len == 32;
    if (chunkIs(type, "sRGB")) return len == 1;
    if (chunkIs(type, "pHYs") || chunkIs(type, "oFFs")) return len == 9;
    if (chunkIs(type, "tIME")) return len == 7;
    if (chunkIs(type, "sBIT")) return len >= 1 && len <= 4;
    if (chunkIs(type, "hIST")) return len >= 2 && len <= 512 && len % 2 == 0;
    if (chunkIs(type, "acTL")) return len == 8;
    if (chunkIs(type, "fcTL")) return len == 26;
    return true;
}

bool validPngFormat(int depth, int colourType) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// Walks every chunk up to IEND; "" when libpng can be given the bytes, else why not. libpng
// reads whatever length a chunk declares, on past the end of the bytes (SDL_image's reader does
// not report a short read): a bKGD chunk claiming 2 GB kept it reading for ever. So every chunk
// must fit in the file, and IHDR must come first with dimensions inside the limit.
std::string checkPng(const std::vector<std::uint8_t>& b, Header& header) {
    std::size_t at = 8;
    int colourType = -1;
    bool palette = false, data = false;
    int compressed = 0;  // zTXt, iTXt and iCCP each inflate up to megabytes
    for (;;) {
        if (b.size() - at < 12) return "is cut short before its end chunk";
        const std::uint32_t len = be32(&b[at]);
        const std::uint8_t* type = &b[at + 4];
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return "has a chunk with a malformed type";
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (len > b.size() - at - 12)
            return "chunk " + name + " claims " + std::to_string(len) +
                   " bytes, more than the file holds";
        const std::uint8_t* body = &b[at + 8];
        if (colourType < 0) {
            if (name != "IHDR" || len != 13) return "does not start with a 13-byte IHDR chunk";
            const std::uint32_t w = be32(body), h = be32(body + 4);
            const int depth = body[8];
            colourType = body[9];
            if (!sideInRange(w) || !sideInRange(h))
                return "declares " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels; the limit is " + std::to_string(kMaxImageSide) + " a side";
            if (!validPngFormat(depth, colourType)) return "has an unknown pixel format";
            if (body[10] != 0 || body[11] != 0 || body[12] > 1)
                return "has an unknown compression, filter or interlace method";
            header = {int(w), int(h)};
        } else if (name == "IHDR") {
            return "has a second IHDR chunk";
        } else if (!sizeFits(type, len, colourType)) {
            return "chunk " + name + " has a wrong length (" + std::to_string(len) + ")";
        } else if (name == "PLTE") {
            palette = true;
        } else if (name == "IDAT") {
            if (colourType == 3 && !palette) return "has picture data before its palette";
            data = true;
        } else if (name == "zTXt" || name == "iTXt" || name == "iCCP") {
            if (++compressed > 16) return "has too many compressed text or profile chunks";
        } else if (name == "IEND") {
            return data ? std::string() : "has no picture data";
        }
        at += 12 + std::size_t(len);
    }
}

bool isFrameMarker(std::uint8_t m) {
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// Walks the JPEG markers: the frame header must give sane dimensions before any scan, every
// segment must fit, and the number of scans is bounded (each progressive scan is a full pass).
std::string checkJpeg(const std::vector<std::uint8_t>& b, Header& header) {
    constexpr int kMaxScans = 64;
    std::size_t at = 2;
    bool frame = false;
    int scans = 0;
    while (at < b.size()) {
        if (b[at] != 0xff) return "has bytes between its segments";
        while (at < b.size() && b[at] == 0xff) ++at;  // fill bytes
        if (at >= b.size()) break;
        const std::uint8_t marker = b[at++];
        if (marker == 0xd9) break;                                           // end of image
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;  // no length
        if (marker == 0x00 || marker == 0xd8) return "has a misplaced marker";
        if (b.size() - at < 2) return "is cut short inside a segment";
        const std::size_t len = be16(&b[at]);
        if (len < 2 || len > b.size() - at) return "has a segment running past the end of the file";
        const std::uint8_t* body = &b[at + 2];
        if (isFrameMarker(marker)) {
            if (frame) return "has two frame headers";
            if (len < 8) return "has a short frame header";
            const std::uint32_t h = be16(body + 1), w = be16(body + 3);
            const int components = body[5];
            if (!sideInRange(w) || !sideInRange(h))
                return "declares " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels; the limit is " + std::to_string(kMaxImageSide) + " a side";
            if (body[0] != 8) return "is not an 8-bit JPEG";
            if ((components != 1 && components != 3 && components != 4) ||
                len != 8 + 3 * std::size_t(components))
                return "has a malformed frame header";
            header = {int(w), int(h)};
            frame = true;
        }
        at += len;
        if (marker != 0xda) continue;
        if (!frame) return "has picture data before its frame header";
        if (++scans > kMaxScans) return "has more than " + std::to_string(kMaxScans) + " scans";
        // Entropy-coded data runs to the next marker that is not a stuffed zero or a restart.
        while (at + 1 < b.size() && !(b[at] == 0xff && b[at + 1] != 0 && b[at + 1] != 0xff &&
                                      !(b[at + 1] >= 0xd0 && b[at + 1] <= 0xd7)))
            ++at;
        if (at + 1 >= b.size()) break;  // cut short: libjpeg ends the picture itself
    }
    if (!scans) return "has no picture data";
    return {};
}

bool surfaceToImage(SDL_Surface* surface, Image& out) {
    Image img;
    img.width = surface->w;
    img.height = surface->h;
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    const int row = img.width * 4;
    // Straight into the image's own pixels, so a large atlas is not held twice more while it
    // decodes. A palette or a colour key needs SDL's full conversion, which a plain pixel copy
    // would skip (its transparency is made there), so only those go through a second surface.
    if (!SDL_ISPIXELFORMAT_INDEXED(surface->format->format) && !SDL_HasColorKey(surface)) {
        if (SDL_LockSurface(surface) != 0) return false;
        const int converted =
            SDL_ConvertPixels(img.width, img.height, surface->format->format, surface->pixels,
                              surface->pitch, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), row);
        SDL_UnlockSurface(surface);
        if (converted != 0) return false;
        out = std::move(img);
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return false;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + std::size_t(y) * row, src + std::size_t(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(img);
    return true;
}

bool refuse(const std::vector<std::uint8_t>& bytes, const std::string& name,
            const std::string& why) {
    const std::string what = name.empty() ? std::to_string(bytes.size()) + " bytes" : name;
    log("decodeImage: cannot decode %s: %s", what.c_str(), why.c_str());
    return false;
}

}  // namespace

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out,
                 const std::string& nameForLog) {
    if (bytes.empty()) return refuse(bytes, nameForLog, "no bytes to decode");
    if (bytes.size() > kMaxImageBytes)
        return refuse(bytes, nameForLog,
                      "larger than " + std::to_string(kMaxImageBytes >> 20) + " MiB");
    const bool png = isPng(bytes);
    if (!png && !isJpeg(bytes)) return refuse(bytes, nameForLog, "not a PNG or JPEG picture");
    Header header;
    const std::string broken = png ? checkPng(bytes, header) : checkJpeg(bytes, header);
    if (!broken.empty()) return refuse(bytes, nameForLog, (png ? "PNG " : "JPEG ") + broken);

    initCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return refuse(bytes, nameForLog, SDL_GetError());
    SDL_Surface* surface = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!surface) return refuse(bytes, nameForLog, IMG_GetError());
    if (surface->w != header.width || surface->h != header.height) {
        SDL_FreeSurface(surface);
        return refuse(bytes, nameForLog, "decoded size differs from the header");
    }
    Image image;
    const bool ok = surfaceToImage(surface, image);
    SDL_FreeSurface(surface);
    if (!ok)
        return refuse(bytes, nameForLog, std::string("cannot convert to RGBA: ") + SDL_GetError());
    out = std::move(image);
    return true;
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
