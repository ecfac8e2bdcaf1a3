#pragma once

#include "engine/backend/ImageCodec.h"

namespace engine {

/// PNG and JPEG decoded by stb_image (from Debian's source package) inside the page; screenshots
/// are not written (a page has no files to keep them in).
class WebImageCodec : public ImageCodec {
public:
    bool decode(const std::vector<std::uint8_t>& bytes, Image& out,
                const std::string& nameForLog = {}) override;
    bool writePng(const Image& image, const std::string& path) override;
};

}  // namespace engine
