/*
 * Turns an atlas into one PNG and a plist that says where each frame lies in it. Names, sizes,
 * rects and pictures all follow the order of atlas.frames, so one index means the same frame in
 * each. The image is settled and saved first, either the lone picture as it is or a packed sheet,
 * and its size and rects then go into the plist; a failed image therefore returns before the plist
 * is touched.
 */
#include "AtlasWriter.h"

#include <fstream>
#include <sstream>

#include "ShelfPacker.h"

namespace assetgen {

namespace {

// Handles the characters that matter in XML element text; quotes pass unchanged, as the results go
// between tags and not into attributes. The input is read once, so the ampersand of a replacement
// is not escaped again.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

bool writePng(cairo_surface_t* surface, const std::string& path, std::string& error) {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Needs a rect for each name, paired by index. Frames are stored whole and upright, so the offset
// is zero and the source size equals the frame's: a 32x16 frame at 10,20 gives {{10,20},{32,16}}
// as its frame and {32,16} as its source size.
std::string AtlasWriter::plistText(const std::string& textureFile, int width, int height,
                                   const std::vector<std::string>& names,
                                   const std::vector<Rect>& rects) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const Rect& r = rects[i];
        out << "        <key>" << escape(names[i]) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << r.x << "," << r.y << "},{"
            << r.width << "," << r.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << r.width
            << "," << r.height << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << r.width << ","
            << r.height << "}</string>\n        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << escape(textureFile)
        << "</string>\n"
        << "        <key>size</key>\n        <string>{" << width << "," << height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << escape(textureFile)
        << "</string>\n    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool AtlasWriter::write(const Atlas& atlas, const std::vector<SurfacePtr>& pictures,
                        const std::string& dir, std::string& error) {
    std::vector<std::string> names;
    std::vector<Rect> rects;
    std::vector<ShelfPacker::Size> sizes;
    for (const auto& frame : atlas.frames) {
        names.push_back(frame.name);
        sizes.push_back({frame.width, frame.height});
    }
    const std::string textureFile = atlas.name + ".png";
    int width = 0, height = 0;
    // A single atlas takes its first frame as the whole sheet, with no packing or padding, and so
    // needs at least one frame and picture.
    if (atlas.single) {
        width = atlas.frames[0].width;
        height = atlas.frames[0].height;
        rects.push_back({0, 0, width, height});
        if (!writePng(pictures[0].get(), dir + "/" + textureFile, error)) return false;
    } else {
        auto packed = ShelfPacker::pack(sizes, kPadding);
        width = packed.width;
        height = packed.height;
        SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                         &cairo_surface_destroy);
        cairo_t* cr = cairo_create(sheet.get());
        // Copies colour and alpha as they are instead of blending them with the sheet.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const auto& place = packed.places[i];
            rects.push_back({place.x, place.y, sizes[i].width, sizes[i].height});
            cairo_set_source_surface(cr, pictures[i].get(), place.x, place.y);
            // Limits the fill to this frame's own area. With the SOURCE operator, painting without
            // it would also clear everything outside the picture and wipe the frames placed
            // before.
            cairo_rectangle(cr, place.x, place.y, sizes[i].width, sizes[i].height);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        if (!writePng(sheet.get(), dir + "/" + textureFile, error)) return false;
    }
    std::ofstream plist(dir + "/" + atlas.name + ".plist");
    plist << plistText(textureFile, width, height, names, rects);
    // Also catches a file that could not be opened, as its stream is already in a failed state.
    if (!plist) {
        error = "cannot write " + dir + "/" + atlas.name + ".plist";
        return false;
    }
    return true;
}

}  // namespace assetgen
