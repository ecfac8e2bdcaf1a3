// What the pack's pictures look like where it matters for play: the paragraph stays readable
// on every stage, the seven stages tell apart at a glance, and a frame name shared by several
// atlases shows the same picture whichever atlas the frame cache read last.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PackFiles.h"
#include "engine/backend/ImageCodec.h"

namespace {

using namespace packfiles;

struct Colour {
    double r = 0, g = 0, b = 0;  // 0 to 255
};

engine::Image decode(const fs::path& path) {
    std::string bytes = readFile(path);
    engine::Image image;
    engine::decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image);
    return image;
}

const engine::Image& atlasImage(const std::string& atlas) {
    static std::map<std::string, engine::Image> decoded;
    auto it = decoded.find(atlas);
    if (it == decoded.end()) it = decoded.emplace(atlas, decode(sd() / (atlas + ".png"))).first;
    return it->second;
}

// Mean colour of the opaque pixels of `area` (image coordinates, rows from the top).
Colour meanColour(const engine::Image& image, Rect area) {
    double r = 0, g = 0, b = 0, weight = 0;
    for (int y = area.y; y < area.y + area.h && y < image.height; ++y) {
        for (int x = area.x; x < area.x + area.w && x < image.width; ++x) {
            const std::uint8_t* px = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            double a = px[3] / 255.0;
            r += px[0] * a;
            g += px[1] * a;
            b += px[2] * a;
            weight += a;
        }
    }
    if (weight == 0) return {};
    return {r / weight, g / weight, b / weight};
}

// The middle of a frame, clear of its rim: where text is written on a panel.
Colour frameMiddle(const std::string& atlas, const std::string& frame, double share) {
    Rect r = readFrameList(sd() / (atlas + ".plist")).frames.at(frame);
    int dw = static_cast<int>(r.w * (1 - share) / 2), dh = static_cast<int>(r.h * (1 - share) / 2);
    return meanColour(atlasImage(atlas), {r.x + dw, r.y + dh, r.w - 2 * dw, r.h - 2 * dh});
}

double luminance(Colour c) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Contrast ratio as the accessibility guidelines define it: 1 (none) to 21 (black on white).
double contrast(Colour a, Colour b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The paragraph and the speed are written in the stage's text colour, typed letters in white.
const std::array<Colour, 7> kParagraphColours = {{
    {207, 151, 74},   // stage 1, the village
    {21, 24, 25},     // Babylonian
    {237, 231, 197},  // Egyptian
    {239, 218, 181},  // Gandharian
    {204, 147, 80},   // Roman
    {0, 0, 0},        // Mongolian
    {0, 0, 0},        // Greece
}};

TEST(PackArt, StageTextIsReadableOnItsPanels) {
    const double readable = 4.5;  // the guidelines' minimum for body text
    const Colour white{255, 255, 255};
    for (int stage = 1; stage <= 7; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        std::string n = std::to_string(stage);
        Colour ink = kParagraphColours[stage - 1];
        EXPECT_GE(contrast(ink, frameMiddle("HudItems", "textBackground_" + n + ".png", 0.8)),
                  readable);
        EXPECT_GE(contrast(ink, frameMiddle("HudItems", "wpmBackground_" + n + ".png", 0.6)),
                  readable);
        EXPECT_GE(contrast(white, frameMiddle("HudItems", "tfBackground_" + n + ".png", 0.6)),
                  readable);
    }
}

// A 4 x 4 grid of mean colours: enough to tell a desert from a night sky.
std::vector<Colour> thumbnail(const engine::Image& image) {
    std::vector<Colour> cells;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            cells.push_back(meanColour(image, {col * image.width / 4, row * image.height / 4,
                                               image.width / 4, image.height / 4}));
        }
    }
    return cells;
}

double difference(const std::vector<Colour>& a, const std::vector<Colour>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    return sum / (3.0 * a.size());
}

TEST(PackArt, SevenStagesLookDifferentAtAGlance) {
    const double distinct = 20;  // mean difference per channel, of 255
    for (std::string prefix : {"gpBackground_", "tsBackground_"}) {
        std::vector<std::vector<Colour>> stages;
        for (int stage = 1; stage <= 7; ++stage)
            stages.push_back(thumbnail(decode(sd() / (prefix + std::to_string(stage) + ".png"))));
        for (int a = 0; a < 7; ++a) {
            for (int b = a + 1; b < 7; ++b) {
                EXPECT_GE(difference(stages[a], stages[b]), distinct)
                    << prefix << a + 1 << " and " << prefix << b + 1 << " look alike";
            }
        }
    }
}

TEST(PackArt, AFrameNameSharedByAtlasesIsOnePicture) {
    std::map<std::string, std::vector<std::pair<std::string, Rect>>> holders;
    for (const auto& entry : fs::directory_iterator(sd())) {
        if (entry.path().extension() != ".plist" ||
            entry.path().filename() == "ParagraphText.plist")
            continue;
        std::string atlas = entry.path().stem().string();
        for (const auto& [name, rect] : readFrameList(entry.path()).frames)
            holders[name].emplace_back(atlas, rect);
    }
    ASSERT_FALSE(holders.empty()) << "no atlases under " << sd();
    auto pixels = [](const std::string& atlas, Rect r) {
        const engine::Image& image = atlasImage(atlas);
        std::vector<std::uint8_t> out;
        for (int y = r.y; y < r.y + r.h && y < image.height; ++y) {
            auto row = image.rgba.begin() + (std::ptrdiff_t(y) * image.width + r.x) * 4;
            out.insert(out.end(), row, row + std::ptrdiff_t(r.w) * 4);
        }
        return out;
    };
    for (const auto& [name, places] : holders) {
        const auto& [firstAtlas, firstRect] = places.front();
        for (size_t i = 1; i < places.size(); ++i) {
            const auto& [atlas, rect] = places[i];
            EXPECT_TRUE(rect.w == firstRect.w && rect.h == firstRect.h &&
                        pixels(atlas, rect) == pixels(firstAtlas, firstRect))
                << name << " differs between " << firstAtlas << " and " << atlas;
        }
    }
}

}  // namespace
