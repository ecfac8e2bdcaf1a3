#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 6 x 4 picture: left half opaque red, right half translucent blue, one green corner.
Image samplePicture() {
    Image img;
    img.width = 6;
    img.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            if (x < 3)
                img.rgba.insert(img.rgba.end(), {255, 0, 0, 255});
            else
                img.rgba.insert(img.rgba.end(), {0, 0, 255, 100});
        }
    img.rgba[1] = 255;
    img.rgba[0] = 0;  // top-left pixel green
    return img;
}

class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quill_codec_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        logbuffer::setEcho(false);
        logbuffer::clear();
    }
    void TearDown() override {
        fs::remove_all(dir);
        logbuffer::setEcho(true);
    }
    fs::path dir;
};

TEST_F(ImageCodecTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Image original = samplePicture();
    const fs::path file = dir / "sample.png";
    ASSERT_TRUE(writePng(original, file.string()));
    Image decoded;
    ASSERT_TRUE(decodeImage(readAll(file), decoded));
    EXPECT_EQ(decoded.width, 6);
    EXPECT_EQ(decoded.height, 4);
    EXPECT_EQ(decoded.rgba, original.rgba);
}

TEST_F(ImageCodecTest, JpegDecodesToOpaqueRgba) {
    const Image original = samplePicture();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(original.rgba.data()), 6, 4, 32, 24, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    const fs::path file = dir / "sample.jpg";
    const int saved = IMG_SaveJPG(s, file.string().c_str(), 95);
    SDL_FreeSurface(s);
    if (saved != 0) GTEST_SKIP() << "this SDL_image cannot write JPEG: " << IMG_GetError();

    Image decoded;
    ASSERT_TRUE(decodeImage(readAll(file), decoded));
    EXPECT_EQ(decoded.width, 6);
    EXPECT_EQ(decoded.height, 4);
    const std::uint8_t* mid = decoded.rgba.data() + (2 * 6 + 1) * 4;  // inside the red half
    EXPECT_GT(mid[0], 180);
    EXPECT_LT(mid[2], 90);
    EXPECT_EQ(mid[3], 255);
}

TEST_F(ImageCodecTest, BrokenBytesAreRefusedWithALogLine) {
    const fs::path file = dir / "sample.png";
    ASSERT_TRUE(writePng(samplePicture(), file.string()));
    const auto png = readAll(file);
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 24),  // header only
        std::vector<std::uint8_t>(512, 0xff),
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        logbuffer::clear();
        Image out;
        EXPECT_FALSE(decodeImage(broken[i], out)) << "case " << i;
        EXPECT_TRUE(out.empty()) << "case " << i;
        EXPECT_TRUE(logbuffer::contains("decodeImage")) << "case " << i;
    }
}

TEST_F(ImageCodecTest, WritePngFailsOnAnUnwritablePathOrEmptyImage) {
    EXPECT_FALSE(writePng(samplePicture(), (dir / "no" / "such" / "dir.png").string()));
    EXPECT_FALSE(writePng(Image{}, (dir / "empty.png").string()));
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

}  // namespace
}  // namespace engine
