// libFuzzer target for atlas frame lists: the bytes are read as a property list, the way
// SpriteFrameCache::addSpriteFramesWithFile reads one from disk, and the frames it names are
// added over a stand-in texture. A list that cannot be read gives null and exactly one log line
// naming it; one that can adds a frame for every name under "frames".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/Plist.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool loggedOneReason(const std::string& prefix) {
    const auto lines = engine::logbuffer::lines();
    return lines.size() == 1 && lines[0].rfind(prefix, 0) == 0 && lines[0].size() > prefix.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuffer::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    logbuffer::clear();
    const Value root = plist::readBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.plist");
    if (root.isNull()) {
        check(loggedOneReason("plist: cannot read 'fuzz.plist': "));
        return 0;
    }
    check(logbuffer::lines().empty());

    static const RefPtr<Texture2D> texture = [] {
        Image image;
        image.width = image.height = 2;
        image.rgba.assign(16, 255);
        return Texture2D::create(std::move(image));
    }();
    auto* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithDictionary(root.asValueMap(), texture);
    for (const auto& [name, entry] : root["frames"].asValueMap())
        check(cache->getSpriteFrameByName(name) != nullptr);
    return 0;
}
