/*
 * Keeps pictures by key, live pixels by engine id, and for each device a table from engine ids to
 * its own. addImage fills the first map, while Texture2D's constructor and destructor fill and
 * empty the second, so a texture dropped from the cache can still be drawn as long as something
 * holds it. render() swaps ids in the draw list around the device call, and mapId uploads a
 * picture on first need. A device's copies of dead textures wait in its doomed list until that
 * device renders again.
 */
#include "engine/resource/TextureCache.h"

#include <utility>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures held by other singletons unregister here during exit.
    static auto* instance = new TextureCache;
    return instance;
}

// Both kinds of failure put the name in reported_, and only removeAll empties that set, so a name
// that failed once is refused until then.
bool TextureCache::decodeFile(const std::string& name, const std::string& path, Image& out) {
    if (path.empty()) {
        if (reported_.insert(name).second) log("TextureCache: image %s not found", name.c_str());
        return false;
    }
    // A file that failed once is not decoded again; the codec said why, naming the file.
    if (reported_.count(name)) return false;
    if (ImageCodec::installed().decode(FileUtils::getInstance()->getDataFromFile(path), out, path))
        return true;
    reported_.insert(name);
    return false;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& name) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // An empty path means the file was not found, so a texture that happens to be stored under an
    // empty key must not answer for it.
    if (auto cached = getTextureForKey(path); cached && !path.empty()) return cached;
    Image image;
    if (!decodeFile(name, path, image)) return nullptr;
    auto texture = Texture2D::create(std::move(image));
    byKey_[path] = texture;
    return texture;
}

RefPtr<Texture2D> TextureCache::addImage(const std::vector<std::uint8_t>& bytes,
                                         const std::string& key) {
    if (auto cached = getTextureForKey(key)) return cached;
    Image image;
    if (!ImageCodec::installed().decode(bytes, image, key)) return nullptr;
    return addImage(std::move(image), key);
}

RefPtr<Texture2D> TextureCache::addImage(Image image, const std::string& key) {
    auto texture = Texture2D::create(std::move(image));
    byKey_[key] = texture;
    return texture;
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    byKey_.erase(key);
}

bool TextureCache::removeTextureForKeyIfUnused(const std::string& key) {
    auto it = byKey_.find(key);
    if (it == byKey_.end()) it = byKey_.find(FileUtils::getInstance()->fullPathForFilename(key));
    // A count of 1 is the reference in byKey_ itself. A caller that still holds its own RefPtr to
    // the texture raises it to 2 and makes this return false.
    if (it == byKey_.end() || it->second->getReferenceCount() > 1) return false;
    byKey_.erase(it);
    return true;
}

std::size_t TextureCache::getLiveTextureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, image] : live_) bytes += image->rgba.size();
    return bytes;
}

void TextureCache::removeAll() {
    // Textures can unregister while the map is being cleared, so clear a moved-out copy.
    auto old = std::move(byKey_);
    byKey_.clear();
    old.clear();
    reported_.clear();
}

TextureId TextureCache::registerTexture(std::shared_ptr<const Image> image) {
    // Ids only count up and are not handed out again, even after removeAll, so an old id left in a
    // draw list cannot pick up a newer picture.
    const TextureId id = nextId_++;
    live_[id] = std::move(image);
    return id;
}

void TextureCache::unregisterTexture(TextureId id) {
    live_.erase(id);
    // Devices are only ever touched while they draw, so their copies go at their next render.
    for (auto& [device, table] : devices_) {
        auto it = table.ids.find(id);
        if (it == table.ids.end()) continue;
        table.doomed.push_back(it->second);
        table.ids.erase(it);
    }
}

void TextureCache::releaseDevice(RenderDevice* device) {
    devices_.erase(device);
}

void TextureCache::freeDoomed(RenderDevice& device, DeviceTextures& table) {
    for (TextureId deviceId : table.doomed) device.destroyTexture(deviceId);
    table.doomed.clear();
}

// Ids below kFirstId, such as 3, belong to the device and come back unchanged. An id from
// 0x40000000 up is looked up in the device's table, then uploaded if its texture is still alive.
TextureId TextureCache::mapId(RenderDevice& device, DeviceTextures& table, TextureId id) {
    if (id < kFirstId) return id;
    if (auto it = table.ids.find(id); it != table.ids.end()) return it->second;
    auto live = live_.find(id);
    if (live == live_.end()) return id;  // stale: the device draws it as a flat placeholder
    const TextureId deviceId = device.createSharedTexture(live->second);
    table.ids[id] = deviceId;
    return deviceId;
}

TextureId TextureCache::deviceTextureFor(RenderDevice& device, TextureId id) {
    return mapId(device, devices_[&device], id);
}

void TextureCache::render(RenderDevice& device, DrawList& list, const Viewport& viewport) {
    DeviceTextures& table = devices_[&device];
    freeDoomed(device, table);
    savedIds_.clear();
    for (DrawCommand& cmd : list.commands) {
        savedIds_.push_back(cmd.texture);
        cmd.texture = mapId(device, table, cmd.texture);
    }
    device.render(list, viewport);
    // Puts the engine ids back by position, one saved per command. Director compares the next
    // frame's list with a copy of this one, which works only while both carry engine ids.
    for (std::size_t i = 0; i < list.commands.size(); ++i) list.commands[i].texture = savedIds_[i];
}

}  // namespace engine
