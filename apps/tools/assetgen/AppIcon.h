#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

/// The sizes the desktop's icon themes ask for; those up to 32 px are drawn simpler.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

/// The game's icon for the desktop's menus and its window: a silver quill over a keyboard key
/// on a heather disc, written in the hicolor theme's layout:
///     DIR/hicolor/NxN/apps/NAME.png   for each of kAppIconSizes
///     DIR/hicolor/scalable/apps/NAME.svg
/// False with `error` set when a file cannot be written.
bool writeAppIcons(const std::string& dir, const std::string& name, std::string& error);

/// One PNG of the icon, `size` pixels square.
bool writeAppIconPng(const std::string& path, int size, std::string& error);

/// Draws the icon `size` pixels square from the context's origin (the pack's window icon,
/// manifest kind `appicon`).
void drawAppIcon(cairo_t* cr, int size);

}  // namespace assetgen
