/*
 * Renders one fixed icon entry at four sizes through ArtBook and saves each as a PNG in a folder
 * of its own. It stops at the first failure, and the sizes already written stay on disk.
 */
#include "AppIcon.h"

#include <filesystem>
#include <system_error>

#include "ArtBook.h"

namespace assetgen {

bool writeAppIcons(const std::string& dir, const std::string& name, std::string& error) {
    for (int size : {48, 64, 128, 256}) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        Entry icon;
        icon.name = name + ".png";
        icon.width = icon.height = size;
        icon.kind = "icon";
        icon.params = {{"sym", "quill"}, {"disc", "purple"}, {"scale", "0.95"}};
        bool known = true;
        SurfacePtr picture = ArtBook::render(icon, known);
        const std::filesystem::path folder =
            std::filesystem::path(dir) / "hicolor" / sized / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string path = (folder / icon.name).string();
        // A folder that exists already leaves ec clear, so a rerun overwrites the icons. The
        // checks run left to right, so an unknown kind fails before its placeholder could be
        // saved.
        if (!known || ec ||
            cairo_surface_write_to_png(picture.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
