#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/Image.h"

namespace engine {

/// Decodes PNG or JPEG bytes; false on anything else or on a broken file.
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out);
/// Writes `image` as a PNG file; false when the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace engine
