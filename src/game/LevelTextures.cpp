/*
 * Lists the atlases and pictures a level draws from and drops the ones no longer used from the
 * frame and texture caches. Both lists are built on first use and kept, so releaseUnused walks the
 * same names each time.
 */
#include "game/LevelTextures.h"

#include <cstdio>

#include "data/GameShape.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"
#include "game/KXHurdelLayer.h"

namespace level_textures {

const std::vector<std::string>& atlases() {
    static const std::vector<std::string> lists = {
        "HudItems.plist", "PausePopup.plist", KXHurdelLayer::kAtlasFile,
        "Leaves.plist",   "Clouds.plist",     "Lightening.plist",
    };
    return lists;
}

const std::vector<std::string>& pictures() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out = {"timeFreezer.png", "fireParticle.png", "dust particle.png"};
        for (int stage = 1; stage <= kStageCount; ++stage) {
            // 32 bytes hold the 17 fixed characters, an int of up to 11 characters and the
            // terminator.
            char name[32];
            std::snprintf(name, sizeof name, "gpBackground_%d.png", stage);
            out.push_back(name);
        }
        return out;
    }();
    return files;
}

void releaseUnused() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const auto& list : atlases()) frames->removeSpriteFramesFromFileIfUnused(list);
    auto* textures = engine::TextureCache::getInstance();
    for (const auto& picture : pictures()) textures->removeTextureForKeyIfUnused(picture);
}

void releaseOnNextFrame() {
    // Posted, not called: the departing level's sprites still count as users now, so an immediate
    // release would keep their textures.
    engine::Director::getInstance()->getTaskQueue().post(releaseUnused);
}

}  // namespace level_textures
