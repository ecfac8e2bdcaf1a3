#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Image.h"

namespace engine {

/// Largest picture side and file accepted; atlases are far smaller, and a header claiming more
/// is a broken or hostile file.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::size_t kMaxImageBytes = 64u << 20;

/// Turns picture files into pixels and pixels into PNG files for the engine (textures,
/// screenshots). The backend installs one (installSdlServices: SDL_image). With none
/// installed nothing decodes and nothing is written: the first attempt logs why and callers
/// fall back as they do for a broken file.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    /// PNG or JPEG bytes; false, with one log line naming `nameForLog` when given, on anything
    /// else, a file over the limits or a broken one.
    virtual bool decode(const std::vector<std::uint8_t>& bytes, Image& out,
                        const std::string& nameForLog = {}) = 0;
    /// False when the file cannot be written.
    virtual bool writePng(const Image& image, const std::string& path) = 0;

    /// Replaces the codec the engine uses; null puts back the one that decodes nothing.
    static void install(std::unique_ptr<ImageCodec> codec);
    static ImageCodec& installed();
};

// SDL_image's codec itself, defined by the SDL backend (backend/sdl/ImageCodec.cpp, library
// quill_engine_sdl) for tools and tests that read and write real files. Engine code goes
// through ImageCodec::installed() so that it links without SDL.

/// Decodes PNG or JPEG bytes (told apart by their first bytes). The structure is checked
/// before the decoder sees it, so no file can make the decoder read past its end.
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out,
                 const std::string& nameForLog = {});
/// Writes `image` as a PNG file; false when the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace engine
