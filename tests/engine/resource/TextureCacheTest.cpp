/*
 * Checks that the texture cache decodes a file once, counts the bytes of live textures and gives
 * up only textures nobody else holds. Each test works on an 8 x 4 picture written below a search
 * path. The cache outlives the tests, so it is emptied both before and after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "engine/backend/ImageCodec.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::ScopedFileUtils;
using engine::testing_io::TempDir;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache()->removeAll();
        Image image;
        image.width = 8;
        image.height = 4;
        image.rgba.assign(8 * 4 * 4, 90);
        std::filesystem::create_directories(dir_.file("sd"));
        ASSERT_TRUE(ImageCodec::installed().writePng(image, dir_.file("sd/picture.png")));
    }
    void TearDown() override { cache()->removeAll(); }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    Harness h;
    TempDir dir_;
    ScopedFileUtils files_{dir_.path(), {"sd"}};
};

TEST_F(TextureCacheTest, AFileIsDecodedOnceWhateverPathNamesIt) {
    const std::string root = dir_.path();
    const auto byName = cache()->addImage("picture.png");
    ASSERT_NE(byName, nullptr);
    // Three spellings of one file, two of them with dot segments; all must lead to the entry made
    // under the bare name.
    for (const std::string& path :
         {root + "/sd/picture.png", root + "/sd/../sd/picture.png", root + "/sd/./picture.png"})
        EXPECT_EQ(cache()->addImage(path), byName) << path;
    EXPECT_EQ(cache()->getCachedTextureCount(), 1u);
}

TEST_F(TextureCacheTest, LiveBytesCountEveryTexturesPixelsWhileItLives) {
    // Taken as a baseline, so textures alive elsewhere don't disturb the sums. The picture adds 8
    // * 4 * 4 = 128 bytes and the 2 x 2 texture another 16.
    const std::size_t before = cache()->getLiveTextureBytes();
    auto cached = cache()->addImage("picture.png");
    Image own;
    own.width = own.height = 2;
    own.rgba.assign(16, 0);
    auto uncached = Texture2D::create(std::move(own));
    EXPECT_EQ(cache()->getLiveTextureBytes() - before, 8u * 4 * 4 + 2 * 2 * 4) << "cached or not";

    uncached = nullptr;
    EXPECT_EQ(cache()->getLiveTextureBytes() - before, 8u * 4 * 4);
    cached = nullptr;
    // The cache has its own reference, so the bytes are released only once both it and the local
    // variable let go.
    cache()->removeAll();
    EXPECT_EQ(cache()->getLiveTextureBytes(), before);
}

TEST_F(TextureCacheTest, OnlyATextureNothingElseHoldsIsRemovedAsUnused) {
    auto sprite = Sprite::create("picture.png");
    // The temporary reference ends with this statement, leaving the sprite as the holder outside
    // the cache.
    const TextureId shown = cache()->addImage("picture.png")->getId();
    EXPECT_FALSE(cache()->removeTextureForKeyIfUnused("picture.png")) << "a sprite shows it";
    EXPECT_EQ(cache()->addImage("picture.png")->getId(), shown);

    sprite = nullptr;
    EXPECT_TRUE(cache()->removeTextureForKeyIfUnused("picture.png"));
    EXPECT_EQ(cache()->getCachedTextureCount(), 0u);
    EXPECT_FALSE(cache()->removeTextureForKeyIfUnused("picture.png")) << "already gone";
    EXPECT_NE(cache()->addImage("picture.png")->getId(), shown) << "decoded anew";
}

}  // namespace
