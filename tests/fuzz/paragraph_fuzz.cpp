// libFuzzer target for the paragraph list (ParagraphText.plist): the bytes are read as a
// property list, then every level of both story lines is looked up and split into words by the
// level's own reader, paragraphWords.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/Plist.h"
#include "game/ParagraphText.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuffer::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::logbuffer::clear();
    const engine::Value root = engine::plist::readBytes(
        std::vector<std::uint8_t>(data, data + size), "ParagraphText.plist");
    const auto lines = engine::logbuffer::lines();
    check(root.isNull() ? lines.size() == 1 : lines.empty());
    // Stages and levels a little past the game's, so out-of-range lookups are tried too.
    for (int character : {1, 2})
        for (int stage = -1; stage <= 8; ++stage)
            for (int level = -1; level <= 13; ++level)
                for (const std::string& word : paragraphWords(root, stage, level, character))
                    check(!word.empty() && word.find(' ') == std::string::npos);
    return 0;
}
