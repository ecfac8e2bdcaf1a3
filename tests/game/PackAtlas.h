#pragma once

#include <cstdlib>
#include <string>

#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/testing/ScopedFileUtils.h"

/// For tests that check the built asset pack holds what the code asks for: points the files at
/// the pack ($QUILL_ASSET_ROOT, as ctest sets it) and loads `atlas`. `loaded()` is false when
/// there is no pack holding it (the test then skips). The frames and files are put back after.
///
///     PackAtlas pack("HudItems.plist");
///     if (!pack.loaded()) GTEST_SKIP() << pack.missing();
class PackAtlas {
public:
    explicit PackAtlas(std::string atlas) : atlas_(std::move(atlas)) {
        const char* root = std::getenv("QUILL_ASSET_ROOT");
        auto* files = engine::FileUtils::getInstance();
        if (!root) return;
        files->setResourceRoot(root);
        files->setSearchPaths({"sd"});
        if (!files->isFileExist(atlas_)) return;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas_);
        loaded_ = true;
    }
    ~PackAtlas() { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    PackAtlas(const PackAtlas&) = delete;
    PackAtlas& operator=(const PackAtlas&) = delete;

    bool loaded() const { return loaded_; }
    std::string missing() const { return "no asset pack with " + atlas_; }

private:
    engine::testing::ScopedFileUtils files_;  // first, so it is undone last
    std::string atlas_;
    bool loaded_ = false;
};
