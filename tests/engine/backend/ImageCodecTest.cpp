/*
 * With the image codec set to null, decoding, PNG writing and texture loading must fail and be
 * logged instead of crashing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/backend/ImageCodec.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/resource/TextureCache.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

TEST(ImageCodec, WithNoneInstalledPicturesFailLikeBrokenFilesAndTheLogSaysWhy) {
    Harness h;
    ImageCodec::install(nullptr);
    const std::vector<std::uint8_t> bytes(16, 0x89);
    Image out;
    EXPECT_FALSE(ImageCodec::installed().decode(bytes, out));
    EXPECT_FALSE(ImageCodec::installed().writePng(out, h.writablePath() + "x.png"));
    EXPECT_EQ(TextureCache::getInstance()->addImage(bytes, "download:1"), nullptr);
    EXPECT_TRUE(h.logContains("no image codec installed"));
    EXPECT_TRUE(h.logContains("download:1"));
    // ImageCodec::install is static, so the null codec would outlast this test; the SDL services
    // go back in for whatever runs next.
    installSdlServices();
}

}  // namespace
