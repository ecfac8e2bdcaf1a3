/*
 * Checks how frame lists become sprite frames and when those frames and their atlas textures are
 * let go again. The builders at the top write the same trimmed picture in each list format, so one
 * helper can judge the results, and a drawn sprite confirms the corner positions and texture
 * coordinates. The later tests load lists together with their own atlas images and watch frames,
 * aliases and textures stay or go depending on who still holds a reference. The frame cache is
 * shared by the whole process, so the fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "TempDir.h"
#include "engine/backend/ImageCodec.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::ScopedFileUtils;
using engine::testing_io::TempDir;

namespace {

// Every list below describes the same trimmed picture: 10 x 20 at (2, 4) in a 64 x 64 atlas,
// cut from a 14 x 26 original and shifted (1, -2) from its centre.
constexpr Rect kRect{2, 4, 10, 20};
constexpr Vec2 kOffset{1, -2};
constexpr Size kOriginal{14, 26};

// Both arguments are pasted in as raw XML. The metadata lands beside the frames dictionary, so it
// has to be a complete key with its value, or empty.
std::string listXml(const std::string& frames, const std::string& metadata) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>)" +
           frames + "</dict>" + metadata + "</dict></plist>\n";
}

std::string metadata(int format, const std::string& textureFile = "") {
    std::string out = "<key>metadata</key><dict><key>format</key><integer>" +
                      std::to_string(format) + "</integer>";
    // Without a name the key is left out altogether; the tests that do so hand the atlas texture
    // to the cache themselves.
    if (!textureFile.empty())
        out += "<key>textureFileName</key><string>" + textureFile + "</string>";
    return out + "</dict>";
}

std::string frame(const std::string& name, const std::string& keys) {
    return "<key>" + name + "</key><dict>" + keys + "</dict>";
}

// This format gives each number a key of its own and says nothing about rotation.
std::string format0Keys() {
    // The original's size may be written negative; only its magnitude counts.
    return "<key>x</key><integer>2</integer><key>y</key><integer>4</integer>"
           "<key>width</key><integer>10</integer><key>height</key><integer>20</integer>"
           "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
           "<key>originalWidth</key><integer>14</integer>"
           "<key>originalHeight</key><integer>-26</integer>";
}

// Used for formats 1 and 2, where rectangles, points and sizes are strings in braces.
std::string format2Keys(bool rotated) {
    return std::string(
               "<key>frame</key><string>{{2,4},{10,20}}</string>"
               "<key>offset</key><string>{1,-2}</string>"
               "<key>sourceSize</key><string>{14,26}</string><key>rotated</key>") +
           (rotated ? "<true/>" : "<false/>");
}

// The aliases argument is a run of string elements for inside the array; left empty, it gives an
// empty array. The rectangle stays 10 x 20 when the frame is rotated.
std::string format3Keys(bool rotated, const std::string& aliases = "") {
    return std::string(
               "<key>textureRect</key><string>{{2,4},{10,20}}</string>"
               "<key>spriteOffset</key><string>{1,-2}</string>"
               "<key>spriteSize</key><string>{10,20}</string>"
               "<key>spriteSourceSize</key><string>{14,26}</string>"
               "<key>aliases</key><array>") +
           aliases + "</array><key>textureRotated</key>" + (rotated ? "<true/>" : "<false/>");
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the frames are dropped while the harness still
    // exists.
    void TearDown() override { cache()->removeSpriteFrames(); }
    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    std::string write(const std::string& file, const std::string& frames, const std::string& meta) {
        return dir_.write(file, listXml(frames, meta));
    }
    // A plain white 64 x 64 texture made in memory, four bytes to the pixel, for tests that don't
    // need an image file.
    static RefPtr<Texture2D> atlas() {
        Image image;
        image.width = image.height = 64;
        image.rgba.assign(64 * 64 * 4, 255);
        return Texture2D::create(std::move(image));
    }

    // The order matters: files_ is built from dir_.path(), so dir_ has to come first. Destruction
    // runs the other way, with files_ going before the directory and the harness last.
    Harness h;
    TempDir dir_;
    ScopedFileUtils files_{dir_.path(), {}};
};

void expectTheTrimmedPicture(const SpriteFrame* f, bool rotated, const std::string& what) {
    // A failure here returns from the helper only, so a caller that goes on to use the frame has
    // to check it again.
    ASSERT_NE(f, nullptr) << what;
    EXPECT_EQ(f->getRect().origin, kRect.origin) << what;
    // A rotated frame keeps the picture's own width and height; only its pixels lie turned.
    EXPECT_EQ(f->getRect().size, kRect.size) << what;
    EXPECT_EQ(f->getOffset(), kOffset) << what;
    EXPECT_EQ(f->getOriginalSize(), kOriginal) << what;
    EXPECT_EQ(f->isRotated(), rotated) << what;
    EXPECT_EQ(f->getTextureSize(), (Size{64, 64})) << what;
}

struct ListCase {
    const char* what;
    std::string entry;  // the frame's keys
    std::string meta;   // "" = no metadata: the kind is told by the keys
    bool rotated;
};

// GoogleTest finds this by argument type and prints the case's label instead of the raw bytes of
// the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class AtlasFormats : public SpriteFrameCacheTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AtlasFormats, EveryFormatGivesTheSameFrame) {
    const ListCase& c = GetParam();
    write("List.plist", frame("hero.png", c.entry), c.meta);
    const auto texture = atlas();
    cache()->addSpriteFramesWithFile("List.plist", texture);
    const auto f = cache()->getSpriteFrameByName("hero.png");
    expectTheTrimmedPicture(f.get(), c.rotated, c.what);
    // Repeats the null check of the helper, whose failed ASSERT doesn't stop this test before the
    // frame is used.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getTexture(), texture->getId());
    // A sprite takes the untrimmed 14 x 26 size, not the 10 x 20 that is cut from the atlas.
    EXPECT_EQ(Sprite::createWithSpriteFrame(f)->getContentSize(), kOriginal) << c.what;
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("List.plist"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AtlasFormats,
    ::testing::Values(ListCase{"format0", format0Keys(), metadata(0), false},
                      ListCase{"format0_without_metadata", format0Keys(), "", false},
                      ListCase{"format1", format2Keys(false), metadata(1), false},
                      ListCase{"format2", format2Keys(false), metadata(2), false},
                      ListCase{"format2_rotated", format2Keys(true), metadata(2), true},
                      ListCase{"format2_without_metadata", format2Keys(true), "", true},
                      ListCase{"format3", format3Keys(false), metadata(3), false},
                      ListCase{"format3_rotated", format3Keys(true), metadata(3), true},
                      ListCase{"format3_without_metadata", format3Keys(true), "", true}),
    caseName<ListCase>);

TEST_F(SpriteFrameCacheTest, RotatedFrameIsDrawnUprightFromItsTurnedPixels) {
    write("List.plist", frame("hero.png", format3Keys(true)), metadata(3));
    cache()->addSpriteFramesWithFile("List.plist", atlas());
    auto scene = Scene::create();
    auto sprite = Sprite::createWithSpriteFrameName("hero.png");
    sprite->setAnchorPoint({0, 0});
    scene->addChild(sprite);
    h.runScene(scene);
    h.step();
    const auto& v = h.lastDrawList().vertices;
    // The corners below follow from centring the picture in its original box and adding the
    // offset: (14 - 10) / 2 + 1 = 3 and (26 - 20) / 2 - 2 = 1. Adding 10 x 20 gives (13, 21) for
    // the opposite corner.
    ASSERT_EQ(v.size(), 4u);
    // Upright on screen: 10 wide, 20 tall, inside the 14 x 26 box at its offset.
    EXPECT_EQ(v[0].x, 3);
    EXPECT_EQ(v[0].y, 1);
    EXPECT_EQ(v[2].x, 13);
    EXPECT_EQ(v[2].y, 21);
    // In the atlas the picture is 20 wide and 10 tall, its left edge along the top.
    EXPECT_FLOAT_EQ(v[0].u, 2 / 64.0f);  // bottom-left corner: the region's top-left
    EXPECT_FLOAT_EQ(v[0].v, 4 / 64.0f);
    // The stored region starts at (2, 4) and is 20 x 10, so its far corner is (22, 14).
    EXPECT_FLOAT_EQ(v[2].u, 22 / 64.0f);  // top-right corner: the region's bottom-right
    EXPECT_FLOAT_EQ(v[2].v, 14 / 64.0f);
}

TEST_F(SpriteFrameCacheTest, AliasesNameTheSameFrame) {
    write("List.plist",
          frame("hero.png",
                format3Keys(false, "<string>hero_old.png</string><string>player.png</string>")) +
              frame("plain.png", format3Keys(false)),
          metadata(3));
    cache()->addSpriteFramesWithFile("List.plist", atlas());
    const auto hero = cache()->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("hero_old.png"), hero);
    EXPECT_EQ(cache()->getSpriteFrameByName("player.png"), hero);
    // Both entries have the same numbers, so this compares identity: separate entries make
    // separate frame objects, and only aliases share one.
    EXPECT_NE(cache()->getSpriteFrameByName("plain.png"), hero);
    // The count is of names, not of frame objects: two entries and two aliases make 4.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    auto byAlias = Sprite::createWithSpriteFrameName("player.png");
    EXPECT_EQ(byAlias->getSpriteFrame(), hero);
}

TEST_F(SpriteFrameCacheTest, AListAloneFindsItsAtlasImageAndIsReadOnce) {
    Image image;
    image.width = image.height = 64;
    image.rgba.assign(64 * 64 * 4, 200);
    write("sheets/List.plist", frame("hero.png", format2Keys(false)), metadata(2, "art.png"));
    ASSERT_TRUE(ImageCodec::installed().writePng(image, dir_.file("sheets/art.png")));
    // The list is asked for by its bare name, so it is found only through this path below the
    // resource root.
    files_->setSearchPaths({"sheets"});

    cache()->addSpriteFramesWithFile("List.plist");
    const auto first = cache()->getSpriteFrameByName("hero.png");
    expectTheTrimmedPicture(first.get(), false, "named atlas next to the list");
    cache()->addSpriteFramesWithFile("List.plist");  // already read: nothing changes
    // Reading the list again would make a new frame object, so the same pointer shows that the
    // second call did nothing.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero.png"), first);

    // The named image doesn't exist, and without an atlas the list must add no frames at all.
    write("Orphan.plist", frame("lost.png", format2Keys(false)), metadata(2, "nowhere.png"));
    cache()->addSpriteFramesWithFile("Orphan.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("lost.png"), nullptr);
    EXPECT_TRUE(h.logContains("no atlas image for Orphan.plist"));
}

/// A list "NAME.plist" with the given frames on its own 64 x 64 atlas "NAME.png".
void writeAtlas(const TempDir& dir, const std::string& name, const std::string& frames) {
    Image image;
    image.width = image.height = 64;
    image.rgba.assign(64 * 64 * 4, 120);
    // The image is named after the list, and the list's metadata names that file, so the two can
    // be loaded by giving the list alone.
    ASSERT_TRUE(ImageCodec::installed().writePng(image, dir.file(name + ".png")));
    dir.write(name + ".plist", listXml(frames, metadata(2, name + ".png")));
}

// The three cases separate two kinds of holder. A sprite with one frame keeps the whole list, even
// frames and aliases it doesn't use, and with it the atlas. A sprite made from the image keeps the
// texture only, so the frames still go.
TEST_F(SpriteFrameCacheTest, AListIsRemovedWithItsAtlasOnlyWhenNothingShowsThem) {
    struct Case {
        const char* what;
        const char* holder;  // "frame": a sprite of one of its frames; "atlas": of the png
        bool framesGo, atlasGoes;
    };
    const Case cases[] = {
        {"nothing holds them", "", true, true},
        {"a sprite shows a frame", "frame", false, false},
        {"a sprite shows the atlas itself", "atlas", true, false},
    };
    writeAtlas(dir_, "Level",
               frame("hud.png", format3Keys(false, "<string>hud-alias.png</string>")) +
                   frame("bar.png", format2Keys(false)));
    auto* textures = TextureCache::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache()->addSpriteFramesWithFile("Level.plist");
        // Just the id is kept. A reference to the frame would itself count as a holder and change
        // the outcome.
        const TextureId first = cache()->getSpriteFrameByName("hud.png")->getTexture();
        RefPtr<Sprite> holder;
        if (std::string(c.holder) == "frame") holder = Sprite::createWithSpriteFrameName("bar.png");
        if (std::string(c.holder) == "atlas") holder = Sprite::create("Level.png");

        EXPECT_EQ(cache()->removeSpriteFramesFromFileIfUnused("Level.plist"), c.framesGo);
        // The sprite in the second case holds bar.png, so asking for the alias of hud.png shows
        // that the list stays or goes as a whole.
        EXPECT_EQ(cache()->getSpriteFrameByName("hud-alias.png") == nullptr, c.framesGo);
        EXPECT_EQ(cache()->isSpriteFramesWithFileLoaded("Level.plist"), !c.framesGo);
        EXPECT_EQ(textures->getTextureForKey(dir_.file("Level.png")) == nullptr, c.atlasGoes);

        // The holder has to go before the list can be removed at the end of the round.
        holder = nullptr;
        cache()->addSpriteFramesWithFile("Level.plist");
        ASSERT_NE(cache()->getSpriteFrameByName("hud.png"), nullptr) << "back when asked again";
        // Ids tell the textures apart: after the third case the frames are new but still point to
        // the old texture.
        EXPECT_EQ(cache()->getSpriteFrameByName("hud.png")->getTexture() != first, c.atlasGoes)
            << "decoded anew only when it had gone";
        // Leaves nothing loaded, so the next case starts from the same state and reads the list
        // afresh.
        EXPECT_TRUE(cache()->removeSpriteFramesFromFileIfUnused("Level.plist"));
    }
    EXPECT_EQ(textures->getTextureForKey(dir_.file("Level.png")), nullptr);
    EXPECT_FALSE(cache()->removeSpriteFramesFromFileIfUnused("Level.plist")) << "not loaded";
}

// When two lists define a name, the one added later answers for it, and the earlier frame is kept
// behind it rather than lost. Removing either list must therefore leave the other's frame under
// the name.
TEST_F(SpriteFrameCacheTest, ANameTwoListsShareIsTheOtherListsAgainWhenOneGoes) {
    writeAtlas(dir_, "Menu", frame("home.png", format2Keys(false)));
    writeAtlas(dir_, "Level", frame("home.png", format2Keys(false)));
    cache()->addSpriteFramesWithFile("Menu.plist");
    // This reference holds Menu's frame only, so it doesn't stand in the way of removing Level.
    auto menus = cache()->getSpriteFrameByName("home.png");
    cache()->addSpriteFramesWithFile("Level.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("home.png"), menus) << "the later list's";

    EXPECT_TRUE(cache()->removeSpriteFramesFromFileIfUnused("Level.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("home.png"), menus);

    // The earlier list going leaves the later one's frame in place.
    cache()->addSpriteFramesWithFile("Level.plist");
    // A raw pointer for comparing identity; a counted reference would make Level's frame look used
    // and block its removal below.
    const SpriteFrame* levels = cache()->getSpriteFrameByName("home.png").get();
    menus = nullptr;  // only the cache holds either list's frames now
    EXPECT_TRUE(cache()->removeSpriteFramesFromFileIfUnused("Menu.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("home.png").get(), levels);
    EXPECT_TRUE(cache()->removeSpriteFramesFromFileIfUnused("Level.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("home.png"), nullptr);
}

}  // namespace
