// The desktop's icons: one per size the icon themes ask for, each drawn at its size, and the
// small ones still showing the motif (the white quill, the key, the nib inked on the key) where
// a shrunk large drawing would blur into the disc.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PackFiles.h"
#include "engine/backend/ImageCodec.h"

namespace {

using namespace packfiles;

const fs::path kTheme = fs::path(QUILL_ICON_DIR) / "hicolor";
const std::string kIcon = "com.quillmoor.Quillmoor";

engine::Image decodeIcon(int size) {
    const std::string sized = std::to_string(size) + "x" + std::to_string(size);
    const std::string bytes = readFile(kTheme / sized / "apps" / (kIcon + ".png"));
    engine::Image image;
    engine::decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image);
    return image;
}

struct Counts {
    int quill = 0;     // opaque near-white
    int key = 0;       // opaque cream
    int nibOnKey = 0;  // opaque near-black inside the key's square
};

Counts countMotif(const engine::Image& image) {
    Counts c;
    const int n = image.width;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* px = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            if (px[3] < 200) continue;
            const int r = px[0], g = px[1], b = px[2];
            if (r > 240 && g > 240 && b > 240) ++c.quill;
            if (r > 225 && g > 215 && b > 185 && b < 230) ++c.key;
            const bool inKey = x >= n * 0.19 && x < n * 0.7 && y >= n * 0.48 && y < n * 0.82;
            if (inKey && r < 70 && g < 70 && b < 80) ++c.nibOnKey;
        }
    }
    return c;
}

TEST(AppIcon, EveryThemeSizeIsDrawnAtItsSizeAndThereIsAScalableOne) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const engine::Image image = decodeIcon(size);
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
    }
    const std::string svg = readFile(kTheme / "scalable" / "apps" / (kIcon + ".svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST(AppIcon, TheSmallIconsStillShowTheQuillTheKeyAndTheNibOnIt) {
    for (int size : {16, 22, 24, 32}) {
        SCOPED_TRACE(size);
        const Counts c = countMotif(decodeIcon(size));
        const int area = size * size;
        EXPECT_GE(c.quill, area / 40) << "the quill's white";
        EXPECT_GE(c.key, area / 12) << "the key's cap";
        EXPECT_GE(c.nibOnKey, 1) << "the nib on the key";
    }
}

}  // namespace
