#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

/// One picture of the pack: a frame of an atlas or a plain image file.
struct Entry {
    std::string name;  // file or frame name, "%d" already replaced by the stage number
    int width = 0;
    int height = 0;
    std::string kind;  // which painter draws it
    std::map<std::string, std::string> params;
    int stage = 0;  // 1 to 7 for stage-themed pictures, 0 otherwise

    /// The parameter `key`, or `fallback` when the line does not give it.
    std::string param(const std::string& key, const std::string& fallback = "") const;
    int intParam(const std::string& key, int fallback) const;
};

/// A texture-packer atlas: NAME.png holding every frame plus NAME.plist listing them.
/// A single-picture atlas has exactly one frame that fills its png, with no padding, so the
/// png doubles as a plain image file.
struct Atlas {
    std::string name;
    bool single = false;
    std::vector<Entry> frames;
};

struct Font {
    std::string name;     // file name in the pack
    std::string source;   // absolute path of the system font it is copied from
    std::string licence;  // file under assets/licences shipped with it
};

struct Sound {
    std::string name;  // file name in the pack, spaces included
    std::string recipe;
    std::map<std::string, std::string> params;
};

/// The whole pack as assets/manifest.txt describes it; the generator draws exactly this.
///
/// Line format (one item per line; a word starting with '#' starts a comment; double quotes
/// group words):
///     atlas NAME          frames follow; a NAME with "%d" makes one atlas per stage 1..7
///     single NAME         the next line is the one picture of atlas NAME
///     images              plain image files follow
///     fonts / sounds      font lines (NAME SOURCE LICENCE) or sound lines (NAME RECIPE k=v..)
///     NAME WxH KIND k=v.. a picture; "%d" in NAME means stages 1..7 (the atlas's own stage
///                         inside a per-stage atlas), narrowed by stages=A-B
struct Manifest {
    std::vector<Atlas> atlases;
    std::vector<Entry> images;
    std::vector<Font> fonts;
    std::vector<Sound> sounds;

    /// Parses the file; false with `error` set ("line N: ...") on the first bad line.
    static bool load(const std::string& path, Manifest& out, std::string& error);
    static bool parse(const std::string& text, Manifest& out, std::string& error);
};

/// Splits a manifest line into words; "a b" and key="a b" stay one word, quotes removed;
/// a word that starts with '#' ends the line (so colours like color=#7a4a2a stay words).
std::vector<std::string> splitManifestLine(const std::string& line);

}  // namespace assetgen
