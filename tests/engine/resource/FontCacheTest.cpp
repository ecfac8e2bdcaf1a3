#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/resource/FontCache.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// One pixel per byte of text, one pixel tall: sizes that say which rasterizer drew.
struct ByteRuler : TextRasterizer {
    bool render(const std::string& utf8, const TextStyle&, Image& out) override {
        out.width = static_cast<int>(utf8.size());
        out.height = 1;
        out.rgba.assign(utf8.size() * 4, 255);
        return true;
    }
};

TEST(FontCache, RendersWithWhatIsInstalledAndWithNothingDrawsEmptyText) {
    Harness h;  // the SDL services, as in the game
    auto* fonts = FontCache::getInstance();
    fonts->setRasterizer(std::make_unique<ByteRuler>());
    EXPECT_EQ(Label::create("abc", "", 24)->getContentSize(), (Size{3, 1}));

    fonts->setRasterizerFactory(nullptr);
    fonts->setRasterizer(nullptr);
    EXPECT_EQ(fonts->getRasterizer(), nullptr);
    EXPECT_EQ(Label::create("abc", "", 24)->getContentSize(), (Size{0, 0}));
    Label::create("def", "", 24);
    int explained = 0;
    for (const auto& line : h.logLines())
        explained += line.find("no text rasterizer") != std::string::npos;
    EXPECT_EQ(explained, 1);

    installSdlServices();  // a factory again: the next text makes its rasterizer
    fonts->reset();
    EXPECT_GT(Label::create("abc", "", 24)->getContentSize().height, 10);
}

}  // namespace
