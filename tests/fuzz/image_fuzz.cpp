// libFuzzer target for the image decoder. Whatever the bytes, decodeImage returns: with a
// picture inside the size limits and one RGBA quad per pixel, or with false, an untouched
// output and exactly one log line naming the file and the reason.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// libpng drops or refuses any chunk whose checksum is wrong, which would stop nearly every
// mutation there; so a PNG is also decoded with its checksums put right.
std::vector<std::uint8_t> withChecksums(std::vector<std::uint8_t> b) {
    for (std::size_t at = 8; b.size() - at >= 12;) {
        const std::uint32_t len = be32(&b[at]);
        if (len > b.size() - at - 12) break;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &b[at + 4], len + 4));
        for (int i = 0; i < 4; ++i)
            b[at + 8 + len + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + std::size_t(len);
    }
    return b;
}

void checkDecode(const std::vector<std::uint8_t>& bytes) {
    using namespace engine;
    logbuffer::clear();
    Image out;
    const bool ok = decodeImage(bytes, out, "fuzz.img");
    const auto lines = logbuffer::lines();
    if (!ok) {
        const std::string prefix = "decodeImage: cannot decode fuzz.img: ";
        check(out.empty() && out.rgba.empty());
        check(lines.size() == 1 && lines[0].rfind(prefix, 0) == 0 &&
              lines[0].size() > prefix.size());
        return;
    }
    check(lines.empty());
    check(out.width >= 1 && out.width <= kMaxImageSide);
    check(out.height >= 1 && out.height <= kMaxImageSide);
    check(out.rgba.size() == std::size_t(out.width) * out.height * 4);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuffer::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    checkDecode(bytes);
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) checkDecode(withChecksums(bytes));
    return 0;
}
