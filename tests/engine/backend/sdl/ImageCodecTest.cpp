/*
 * Exercises decodeImage and writePng with small pictures, some written to a temporary folder and
 * read back, others built or damaged byte by byte. Accepted pictures are compared by their RGBA
 * bytes. Refused ones must leave the output image empty and put a line in the log, often checked
 * word for word. The log buffer is shared by the whole process, so the fixture clears it before
 * each test, and loops over several cases clear it again for each case.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Returns the whole file unchanged thanks to binary mode. A file that cannot be opened gives empty
// bytes, which the decoding checks then report as a failure.
Bytes readAll(const fs::path& p) {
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
            // Two alpha values, 255 and 100, so a round trip that drops or multiplies in the alpha
            // is noticed.
            if (x < 3)
                img.rgba.insert(img.rgba.end(), {255, 0, 0, 255});
            else
                img.rgba.insert(img.rgba.end(), {0, 0, 255, 100});
        }
    // Bytes 0 and 1 are red and green of the first pixel; its alpha stays 255. The odd corner
    // makes a flipped or mirrored picture differ from this one.
    img.rgba[1] = 255;
    img.rgba[0] = 0;  // top-left pixel green
    return img;
}

class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so tests running side by side do not
        // overwrite or delete each other's files.
        dir = fs::temp_directory_path() /
              ("quill_codec_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The refusals under test log errors on purpose; this keeps them out of the console while
        // they are still recorded for the checks.
        logbuffer::setEcho(false);
        logbuffer::clear();
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The echo setting is global, so it is turned back on for tests outside this fixture.
        logbuffer::setEcho(true);
    }
    /// The sample picture as JPEG bytes, written by SDL_image; empty when it cannot write JPEG.
    Bytes sampleJpeg() const {
        const Image original = samplePicture();
        // The surface borrows the pixels instead of copying them, so `original` must live until
        // the surface is freed. The pitch of 24 is 6 pixels of 4 bytes; SDL_PIXELFORMAT_ABGR8888
        // means bytes in R, G, B, A order on a little-endian machine.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(original.rgba.data()), 6,
                                               4, 32, 24, SDL_PIXELFORMAT_ABGR8888);
        if (!s) return {};
        const fs::path file = dir / "sample.jpg";
        const int saved = IMG_SaveJPG(s, file.string().c_str(), 95);
        SDL_FreeSurface(s);
        // IMG_SaveJPG returns 0 on success.
        return saved == 0 ? readAll(file) : Bytes{};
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

// A PNG of `rows` (each without its filter byte) with the given IHDR colour type and extra
// chunks (type + body) before the picture data, stored uncompressed.
Bytes pngOf(int width, int colourType, const std::vector<std::pair<std::string, Bytes>>& chunks,
            const std::vector<Bytes>& rows) {
    // The CRC-32 that PNG asks for, one bit at a time. 0u - (c & 1) is all ones when the low bit
    // is set and zero otherwise, so the polynomial is applied without a branch.
    auto crc = [](const Bytes& bytes) {
        std::uint32_t c = 0xffffffffu;
        for (std::uint8_t b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](Bytes& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
    };
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const std::string& type, const Bytes& body) {
        // The length counts the body alone, while the checksum below covers the type and the body.
        be32(png, std::uint32_t(body.size()));
        Bytes typed(type.begin(), type.end());
        typed.insert(typed.end(), body.begin(), body.end());
        png.insert(png.end(), typed.begin(), typed.end());
        be32(png, crc(typed));
    };
    Bytes header;
    be32(header, std::uint32_t(width));
    be32(header, std::uint32_t(rows.size()));
    // 8 bits a sample, the colour type, then the standard values for compression and filter and no
    // interlacing.
    header.insert(header.end(), {8, std::uint8_t(colourType), 0, 0, 0});
    chunk("IHDR", header);
    for (const auto& [type, body] : chunks) chunk(type, body);
    // The picture data must stay under 65,536 bytes, because a stored block has a 16-bit length.
    // Two rows of three palette indices make 2 x (1 + 3) = 8 bytes, so the length is written as 08
    // 00 and its complement as f7 ff.
    Bytes raw;
    for (const Bytes& row : rows) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // One stored deflate block in a zlib stream, with its Adler-32.
    Bytes data = {0x78,
                  0x01,
                  0x01,
                  std::uint8_t(raw.size()),
                  std::uint8_t(raw.size() >> 8),
                  std::uint8_t(~raw.size()),
                  std::uint8_t(~raw.size() >> 8)};
    data.insert(data.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    // Adler-32 covers the uncompressed bytes, filter bytes included, and goes after the block with
    // its high byte first.
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    be32(data, b << 16 | a);
    chunk("IDAT", data);
    chunk("IEND", {});
    return png;
}

TEST_F(ImageCodecTest, PalettedAndColourKeyedPngsKeepTheirTransparency) {
    // Three pixels a row: see-through red, then opaque blue twice.
    struct Case {
        const char* what;
        int colourType;
        std::vector<std::pair<std::string, Bytes>> chunks;
        Bytes row;
    };
    // Both cases describe the same picture. The palette's tRNS lists an alpha for entry 0 only, so
    // entry 1 stays opaque. The RGB one names a colour with two bytes a channel: 0,255 0,0 0,0 is
    // pure red.
    const Case cases[] = {
        {"palette with a transparent entry",
         3,
         {{"PLTE", {255, 0, 0, 0, 0, 255}}, {"tRNS", {0}}},
         {0, 1, 1}},
        {"RGB with a transparent colour",
         2,
         {{"tRNS", {0, 255, 0, 0, 0, 0}}},
         {255, 0, 0, 0, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image decoded;
        ASSERT_TRUE(decodeImage(pngOf(3, c.colourType, c.chunks, {c.row, c.row}), decoded));
        // The see-through pixel keeps its red and only its alpha becomes 0. Each row is 3 pixels
        // of 4 bytes, hence the split at 12 below.
        const Bytes expected = {255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255};
        EXPECT_EQ(Bytes(decoded.rgba.begin(), decoded.rgba.begin() + 12), expected);
        EXPECT_EQ(Bytes(decoded.rgba.begin() + 12, decoded.rgba.end()), expected);
    }
}

TEST_F(ImageCodecTest, JpegDecodesToOpaqueRgba) {
    const Bytes jpeg = sampleJpeg();
    if (jpeg.empty()) GTEST_SKIP() << "this SDL_image cannot write JPEG: " << IMG_GetError();
    Image decoded;
    ASSERT_TRUE(decodeImage(jpeg, decoded));
    EXPECT_EQ(decoded.width, 6);
    EXPECT_EQ(decoded.height, 4);
    // Row 2, column 1, byte 52: away from the green corner and the edge to the blue half, where
    // JPEG would smear the colours. The limits below are loose because JPEG is lossy.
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
        // Without this, a line logged by the case before would satisfy the check below.
        logbuffer::clear();
        Image out;
        EXPECT_FALSE(decodeImage(broken[i], out)) << "case " << i;
        EXPECT_TRUE(out.empty()) << "case " << i;
        EXPECT_TRUE(logbuffer::contains("decodeImage")) << "case " << i;
    }
}

// Overwrites four bytes in place, high byte first; the buffer must already reach at + 4.
void putBigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A PNG chunk declaring `length` bytes whatever `body` holds; its checksum is left zero
// because the checks under test come before libpng looks at any.
Bytes chunk(const char* type, const Bytes& body, std::uint32_t length) {
    // The first 8 bytes hold the length and the four-letter type. The length is a separate
    // argument so that a chunk can claim more than it carries.
    Bytes c(8);
    putBigEndian(c, 0, length);
    std::memcpy(&c[4], type, 4);
    c.insert(c.end(), body.begin(), body.end());
    c.insert(c.end(), 4, 0);
    return c;
}

// Takes the picture by value, so the caller's bytes stay intact for the next case.
Bytes withChunkAfterHeader(Bytes png, const Bytes& c) {
    png.insert(png.begin() + 33, c.begin(), c.end());  // signature 8 + IHDR chunk 25
    return png;
}

// Damaged bytes with the exact reason the log must give for them.
struct Refusal {
    const char* what;
    Bytes bytes;
    const char* reason;
};

void expectRefused(const std::vector<Refusal>& cases) {
    for (const auto& c : cases) {
        logbuffer::clear();
        Image out;
        EXPECT_FALSE(decodeImage(c.bytes, out, "atlas.png")) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        // Exactly one line, so a refusal is not reported twice. ASSERT leaves this helper at once,
        // which keeps lines()[0] from reading an empty log.
        ASSERT_EQ(logbuffer::lines().size(), 1u) << c.what;
        EXPECT_EQ(logbuffer::lines()[0],
                  std::string("decodeImage: cannot decode atlas.png: ") + c.reason)
            << c.what;
    }
}

TEST_F(ImageCodecTest, RefusesPngChunksThatDoNotFit) {
    const fs::path file = dir / "sample.png";
    ASSERT_TRUE(writePng(samplePicture(), file.string()));
    const Bytes png = readAll(file);
    Bytes wide = png, empty = png, noHeader = png;
    // Width sits at offset 16 (signature 8, length 4, type 4) and height at 20.
    putBigEndian(wide, 16, kMaxImageSide + 1);
    putBigEndian(empty, 20, 0);
    // Spoils the first letter of "IHDR", so the first chunk has the right length but the wrong
    // type.
    noHeader[12] = 'X';
    // In the last case the 12 bytes taken off are the whole IEND chunk: length, type and checksum
    // around an empty body.
    expectRefused({
        // This one used to hang libpng: it read on past the end of the bytes for ever.
        {"huge bKGD", withChunkAfterHeader(png, chunk("bKGD", Bytes(6), 0x7ffffff0)),
         "PNG chunk bKGD claims 2147483632 bytes, more than the file holds"},
        {"bKGD of the wrong size", withChunkAfterHeader(png, chunk("bKGD", Bytes(2), 2)),
         "PNG chunk bKGD has a wrong length (2)"},
        {"gAMA of the wrong size", withChunkAfterHeader(png, chunk("gAMA", Bytes(5), 5)),
         "PNG chunk gAMA has a wrong length (5)"},
        {"too wide", wide, "PNG declares 8193x4 pixels; the limit is 8192 a side"},
        {"no rows", empty, "PNG declares 6x0 pixels; the limit is 8192 a side"},
        {"no header", noHeader, "PNG does not start with a 13-byte IHDR chunk"},
        {"no end", Bytes(png.begin(), png.end() - 12), "PNG is cut short before its end chunk"},
    });
}

TEST_F(ImageCodecTest, RefusesEverythingButPngAndJpeg) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
        "height=\"4\"/></svg>";
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end.
    const std::string gif =
        std::string("GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 35);
    Bytes bmp(58, 0);  // only the magic matters once it is refused
    bmp[0] = 'B';
    bmp[1] = 'M';
    expectRefused({
        {"SVG", Bytes(svg.begin(), svg.end()), "not a PNG or JPEG picture"},
        {"GIF", Bytes(gif.begin(), gif.end()), "not a PNG or JPEG picture"},
        {"BMP", bmp, "not a PNG or JPEG picture"},
    });
}

TEST_F(ImageCodecTest, RefusesJpegFramesOverTheLimitOrOutOfOrder) {
    const Bytes jpeg = sampleJpeg();
    if (jpeg.empty()) GTEST_SKIP() << "this SDL_image cannot write JPEG: " << IMG_GetError();
    // Starts after the two-byte start marker and looks for ff c0, the baseline frame header. The
    // header's height begins 5 bytes in, after marker, length and sample precision.
    std::size_t sof = 2;
    while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xff && jpeg[sof + 1] == 0xc0)) ++sof;
    // Also fails when no such header was found, before the edits below index from sof.
    ASSERT_LT(sof + 9, jpeg.size());
    Bytes tall = jpeg, noFrame = jpeg;
    tall[sof + 5] = 0x23;     // 0x2304 = 8964 rows
    noFrame[sof + 1] = 0xe5;  // the frame header becomes an application segment
    expectRefused({
        {"too tall", tall, "JPEG declares 6x8964 pixels; the limit is 8192 a side"},
        {"no frame", noFrame, "JPEG has picture data before its frame header"},
        {"cut in a segment", Bytes(jpeg.begin(), jpeg.begin() + sof + 6),
         "JPEG has a segment running past the end of the file"},
    });
}

// The limit itself is allowed: 8192 pixels wide must pass where 8193 is refused. One row keeps the
// picture at 32 KB.
TEST_F(ImageCodecTest, DecodesPicturesAtTheSizeLimit) {
    Image line;
    line.width = kMaxImageSide;
    line.height = 1;
    line.rgba.assign(std::size_t(kMaxImageSide) * 4, 200);
    const fs::path file = dir / "line.png";
    ASSERT_TRUE(writePng(line, file.string()));
    Image decoded;
    ASSERT_TRUE(decodeImage(readAll(file), decoded, "line.png"));
    EXPECT_EQ(decoded.width, kMaxImageSide);
    EXPECT_EQ(decoded.rgba, line.rgba);
    // SetUp cleared the log, so neither the write nor the decode may have added a line.
    EXPECT_TRUE(logbuffer::lines().empty());
}

TEST_F(ImageCodecTest, WritePngFailsOnAnUnwritablePathOrEmptyImage) {
    // The folders "no" and "such" do not exist, and writePng has to report failure for them.
    EXPECT_FALSE(writePng(samplePicture(), (dir / "no" / "such" / "dir.png").string()));
    EXPECT_FALSE(writePng(Image{}, (dir / "empty.png").string()));
    // The empty image must be refused without leaving a file behind.
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

}  // namespace
}  // namespace engine
