#pragma once

#include <string>

namespace engine {

/// Hands the engine the page's implementations of its services, as installSdlServices does on
/// the desktop: text through FreeType (`defaultFont` for styles naming none), pictures through
/// stb_image, off-screen pictures for screenshots on the raster device, and Platform's message
/// boxes and links through the browser (alert, a new tab).
void installWebServices(const std::string& defaultFont);

}  // namespace engine
