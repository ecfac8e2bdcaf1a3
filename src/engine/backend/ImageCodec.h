#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/Image.h"

namespace engine {

/// Largest picture side and file accepted; atlases are far smaller, and a header claiming more
/// is a broken or hostile file.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::size_t kMaxImageBytes = 64u << 20;

/// Decodes PNG or JPEG bytes (told apart by their first bytes). Anything else, a file over the
/// limits or a broken one gives false and one log line with the reason, naming `nameForLog`
/// when given. The structure is checked before the decoder sees it, so no file can make the
/// decoder read past its end.
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out,
                 const std::string& nameForLog = {});
/// Writes `image` as a PNG file; false when the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace engine
