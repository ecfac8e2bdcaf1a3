// quill-keymapgen: writes the US keymap compiled from xkb-data as text, for the game's data.
// The coach draws it where the player's own keymap cannot be read.
#include <cstdio>
#include <fstream>

#include "engine/service/Keymap.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quill-keymapgen OUT\n");
        return 2;
    }
    const auto keymap = engine::Keymap::compile("us", "", "en_US.UTF-8");
    if (!keymap) {
        std::fprintf(stderr, "quill-keymapgen: cannot compile the US keymap from xkb-data\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << keymap->serialize();
    return out ? 0 : 1;
}
