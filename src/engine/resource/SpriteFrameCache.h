#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/Value.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Named frames of texture atlases. Reads the common texture-packer frame lists: format 0
/// (x / y / width / height / offsetX / offsetY / originalWidth / originalHeight), formats 1
/// and 2 (frame / offset / rotated / sourceSize) and format 3 (textureRect / spriteOffset /
/// textureRotated / spriteSourceSize / aliases). The atlas image is the one the list names in
/// metadata.textureFileName, looked for next to the list first, then on the search paths, then
/// the list's own name with ".png"; so loading a list alone is enough.
///
///     SpriteFrameCache::getInstance()->addSpriteFramesWithFile("HudItems.plist");
///     auto pause = Sprite::createWithSpriteFrameName("pauseButton.png");
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loads each list once; a missing list or atlas image logs and adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    /// Same, with the atlas image named by the caller.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, const RefPtr<Texture2D>& texture);
    /// Frames of an already-parsed list (tests, generated atlases).
    void addSpriteFramesWithDictionary(const ValueMap& dictionary,
                                       const RefPtr<Texture2D>& texture);
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);

    /// Null when there is no frame of that name (callers log what they were after).
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

    /// True the first time a missing `name` is noted, so callers log each missing frame once.
    bool noteMissing(const std::string& name) { return missing_.insert(name).second; }

    void removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
    /// Drops every frame and forgets which lists were loaded and which names were missing.
    void removeSpriteFrames();
    /// Drops the frames `plist` added, and its atlas from the TextureCache, unless something
    /// outside the caches (a sprite on some screen) still holds one of them; true when they
    /// went. A name another loaded list also has gets that list's frame back. Loading the list
    /// again reads it, and decodes its atlas, anew.
    bool removeSpriteFramesFromFileIfUnused(const std::string& plist);

private:
    // What one list added: its frames by name (aliases too), kept so that a name a later list
    // took over can be handed back, and the TextureCache key of its atlas when it has one.
    struct LoadedList {
        std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> frames;
        std::string textureKey;
        std::uint64_t order = 0;
    };
    // The atlas for a list just read (its full path and contents), and its TextureCache key;
    // null adds nothing.
    using TextureFor = std::function<RefPtr<Texture2D>(
        const std::string& path, const ValueMap& dictionary, std::string& textureKey)>;

    SpriteFrameCache() = default;
    /// Reads `plist` once through the search paths and adds its frames on textureFor's atlas.
    void loadList(const std::string& plist, const TextureFor& textureFor);
    std::string findTexture(const std::string& plistPath, const ValueMap& dictionary) const;
    void addFrames(const ValueMap& dictionary, const RefPtr<Texture2D>& texture, LoadedList* list);
    void addFrame(const std::string& name, const ValueMap& entry, int format,
                  const RefPtr<Texture2D>& texture, LoadedList* list);
    bool isHeldOutside(const LoadedList& list) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, LoadedList> loaded_;  // by the list's full path
    std::unordered_set<std::string> missing_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
