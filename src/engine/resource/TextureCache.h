#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/RenderDevice.h"
#include "engine/resource/Texture2D.h"

namespace engine {

/// Loads pictures once and hands out shared textures; also keeps, for every render device that
/// has drawn them, that device's copies of all live textures.
///
/// Draw lists carry engine texture ids (Texture2D::getId). render() swaps them for the device's
/// own ids just for the draw, uploading a texture the first time a device meets it (shared, not
/// copied, with devices that draw from CPU memory: RenderDevice::createSharedTexture), so the
/// same scene can be drawn into a window and into a screenshot surface. Ids that no Texture2D
/// owns (a device's own textures) pass through untouched.
///
///     auto tex = TextureCache::getInstance()->addImage("Background.png");
///     auto photo = TextureCache::getInstance()->addImage(response.body, "photo:" + userId);
class TextureCache {
public:
    static TextureCache* getInstance();

    /// A PNG or JPEG found through FileUtils, cached by full path. Null, with one log line per
    /// name, when the file is missing or does not decode.
    RefPtr<Texture2D> addImage(const std::string& name);
    /// Picture bytes already in memory (an HTTP download), cached under `key`; a key already
    /// cached returns that texture. Null, with a log line, when the bytes do not decode.
    RefPtr<Texture2D> addImage(const std::vector<std::uint8_t>& bytes, const std::string& key);
    /// A picture made in code, cached under `key`.
    RefPtr<Texture2D> addImage(Image image, const std::string& key);
    /// The cached texture for a key or full path; null when there is none.
    RefPtr<Texture2D> getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    /// Drops `key` (or the file a name finds, as addImage finds it) when nothing but the cache
    /// holds its texture; true when it went. What screens still show stays cached.
    bool removeTextureForKeyIfUnused(const std::string& key);
    /// Drops the cache's references; textures still used elsewhere live on.
    void removeAll();
    std::size_t getCachedTextureCount() const { return byKey_.size(); }
    /// Textures alive anywhere (cached or not).
    std::size_t getLiveTextureCount() const { return live_.size(); }
    /// Bytes of decoded pixels those textures hold: labels' and friends' pictures too.
    std::size_t getLiveTextureBytes() const;

    /// Draws `list` on `device` with device texture ids; the list is left as it was given.
    void render(RenderDevice& device, DrawList& list, const Viewport& viewport);
    /// The id `device` knows texture `id` by, uploading it first if needed.
    TextureId deviceTextureFor(RenderDevice& device, TextureId id);
    /// Forgets `device` (about to be destroyed); it is not called again.
    void releaseDevice(RenderDevice* device);
    void releaseAllDevices() { devices_.clear(); }

    // Texture2D's own bookkeeping.
    TextureId registerTexture(std::shared_ptr<const Image> image);
    void unregisterTexture(TextureId id);

private:
    TextureCache() = default;

    struct DeviceTextures {
        std::unordered_map<TextureId, TextureId> ids;  // engine id -> device id
        std::vector<TextureId> doomed;                 // device ids of textures gone meanwhile
    };

    void freeDoomed(RenderDevice& device, DeviceTextures& table);
    TextureId mapId(RenderDevice& device, DeviceTextures& table, TextureId id);
    bool decodeFile(const std::string& name, const std::string& path, Image& out);

    // Engine ids start high so they never shadow the small ids devices hand out themselves.
    static constexpr TextureId kFirstId = 0x40000000;

    std::unordered_map<std::string, RefPtr<Texture2D>> byKey_;
    std::unordered_map<TextureId, std::shared_ptr<const Image>> live_;
    std::unordered_map<RenderDevice*, DeviceTextures> devices_;
    std::unordered_set<std::string> reported_;
    std::vector<TextureId> savedIds_;  // reused by render()
    TextureId nextId_ = kFirstId;
};

}  // namespace engine
