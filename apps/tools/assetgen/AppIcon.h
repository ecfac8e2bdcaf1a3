#pragma once

#include <string>

namespace assetgen {

/// The game's icon for the desktop's menus (the silver quill on a heather disc, as on the
/// welcome card), written in the hicolor theme's layout:
///     DIR/hicolor/NxN/apps/NAME.png   for N = 48, 64, 128 and 256
/// False with `error` set when a file cannot be written.
bool writeAppIcons(const std::string& dir, const std::string& name, std::string& error);

}  // namespace assetgen
