// libFuzzer target for the paragraph list (ParagraphText.plist): the bytes are read as a
// property list, then every level of every stage of both story lines is looked up and split
// into words as KXGameLayer::readParagraphWords does. That member needs the Director and the
// settings store, so the lookup is repeated here over engine::Value.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/Plist.h"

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
    using engine::Value;
    engine::logbuffer::clear();
    const Value root = engine::plist::readBytes(std::vector<std::uint8_t>(data, data + size),
                                                "ParagraphText.plist");
    const auto lines = engine::logbuffer::lines();
    check(root.isNull() ? lines.size() == 1 : lines.empty());
    for (const char* story : {"Story Line 1", "Story Line 2"}) {
        for (const auto& [stage, levels] : root[story].asValueMap()) {
            if (levels.getType() != Value::Type::Vector) continue;
            for (std::size_t level = 0; level < levels.size(); ++level) {
                std::istringstream text(levels[level].asString());
                std::vector<std::string> words;
                for (std::string word; std::getline(text, word, ' ');)
                    if (!word.empty()) words.push_back(word);
            }
        }
    }
    return 0;
}
