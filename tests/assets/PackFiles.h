/*
 * Finds the pack and pulls facts out of its files by searching their bytes, with no image decoder
 * or XML parser. The path functions only build paths; the PNG and frame list readers load the
 * whole file through readFile first. A missing or unmatched file raises no error here but gives
 * empty or zero results, so callers must check for those.
 */
#pragma once

// Reading the generated asset pack from the asset tests: where it is, raw files, PNG sizes
// and the frame rectangles of an atlas's frame list.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace packfiles {

namespace fs = std::filesystem;

inline std::string packRoot() {
    // The environment is asked on each call and wins over the compiled-in path, so one build can
    // test several packs.
    if (const char* root = std::getenv("QUILL_ASSET_ROOT")) return root;
#ifdef QUILL_ASSET_DIR
    return QUILL_ASSET_DIR;
#else
    return "assets";
#endif
}

inline std::string sourceRoot() {
#ifdef QUILL_SOURCE_DIR
    return QUILL_SOURCE_DIR;
#else
    return ".";
#endif
}

inline fs::path sd() {
    return fs::path(packRoot()) / "sd";
}
inline fs::path soundsDir() {
    return fs::path(packRoot()) / "sounds";
}

inline std::string readFile(const fs::path& path) {
    // Binary mode keeps PNG bytes intact on platforms that translate line ends.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG's header; 0 x 0 when the file is not a PNG.
inline std::pair<int, int> pngSize(const fs::path& path) {
    std::string bytes = readFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // Casting to unsigned first stops bytes above 127 from sign-extending; bytes 0, 0, 2, 0 give
    // 512.
    auto be32 = [&](size_t at) {
        return (std::uint8_t(bytes[at]) << 24) | (std::uint8_t(bytes[at + 1]) << 16) |
               (std::uint8_t(bytes[at + 2]) << 8) | std::uint8_t(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

struct Rect {
    int x, y, w, h;
};

struct FrameList {
    std::map<std::string, Rect> frames;
    int width = 0, height = 0;
    std::string texture;
};

inline FrameList readFrameList(const fs::path& path) {
    FrameList list;
    std::string text = readFile(path);
    // Matches only entries whose dict starts with the frame key, and allows no spaces inside the
    // braces: {{2,3},{40,50}} gives x 2, y 3, w 40, h 50.
    static const std::regex frame(
        R"(<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}</string>)");
    for (std::sregex_iterator it(text.begin(), text.end(), frame), end; it != end; ++it) {
        const auto& m = *it;
        // A repeated name keeps its last rectangle.
        list.frames[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
    }
    std::smatch m;
    static const std::regex size(R"(<key>size</key>\s*<string>\{(\d+),(\d+)\}</string>)");
    if (std::regex_search(text, m, size)) {
        list.width = std::stoi(m[1]);
        list.height = std::stoi(m[2]);
    }
    static const std::regex texture(R"(<key>textureFileName</key>\s*<string>([^<]+)</string>)");
    if (std::regex_search(text, m, texture)) list.texture = m[1];
    return list;
}

}  // namespace packfiles
