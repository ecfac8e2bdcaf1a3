#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

/// A labelled grid of pictures on a checkerboard, to look the pack over at a glance.
class ContactSheet {
public:
    struct Item {
        std::string label;
        cairo_surface_t* picture;  // not owned
    };

    /// Writes the sheet titled `title` to `path` (PNG); false with `error` on failure.
    static bool write(const std::string& title, const std::vector<Item>& items,
                      const std::string& path, std::string& error);
};

}  // namespace assetgen
