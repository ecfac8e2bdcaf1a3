/*
 * Turns a colour word into channels by trying the palette first, by exact lower-case name, then
 * the two hex forms, and settling on mid grey when nothing matches.
 */
#include "Rgba.h"

#include <cstdio>
#include <map>

namespace assetgen {

Rgba Rgba::parse(const std::string& text) {
    // One palette for the whole pack keeps buttons of the same purpose the same colour.
    static const std::map<std::string, Rgba> palette = {
        {"green", bytes(76, 175, 80)},   {"blue", bytes(52, 120, 206)},
        {"red", bytes(214, 64, 58)},     {"orange", bytes(240, 146, 40)},
        {"gold", bytes(246, 196, 48)},   {"purple", bytes(134, 84, 190)},
        {"teal", bytes(32, 160, 160)},   {"brown", bytes(140, 92, 56)},
        {"grey", bytes(128, 134, 140)},  {"pink", bytes(232, 96, 140)},
        {"wood", bytes(168, 112, 64)},   {"parchment", bytes(244, 228, 190)},
        {"night", bytes(40, 44, 78)},    {"dark", bytes(46, 34, 30)},
        {"white", bytes(255, 255, 255)}, {"black", bytes(0, 0, 0)},
        {"cream", bytes(255, 248, 225)}, {"slot", bytes(70, 58, 52)},
        {"sky", bytes(120, 190, 235)},   {"ice", bytes(170, 220, 250)},
    };
    auto it = palette.find(text);
    if (it != palette.end()) return it->second;
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length test matters because sscanf alone is lenient: "#12345" would still fill three
    // values, the last from a single digit, and characters after the sixth digit would be ignored.
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
        return bytes(r, g, b);
    }
    // The last pair is opacity, so "#00000080" is black at 128 / 255, about half.
    if (text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
        return bytes(r, g, b, a);
    }
    return bytes(128, 128, 128);
}

}  // namespace assetgen
