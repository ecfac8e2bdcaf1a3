/*
 * Keeps sprite frames by name and records which list file they came from. The
 * addSpriteFramesWithFile forms differ in how they supply the texture; loadList reads a list once
 * per full path, and addFrames and addFrame turn its entries into shared SpriteFrame objects.
 * File-loaded frames are held both in the name table frames_ and in their list's record in
 * loaded_. Unloading needs both: it compares reference counts to see whether something else holds
 * a frame, and hands a name back to the latest remaining list that also has it.
 */
#include "engine/resource/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Plist.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" string, in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot parses as nothing and leaves end at p; it is then stepped over,
            // where going on from end would loop for ever.
            if (end != p) {
                out.push_back(v);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return out;
}

Rect rectFrom(const Value& v) {
    const auto n = numbersIn(v.asString());
    // Extra numbers are ignored, and fewer than four give a default Rect instead of a partly
    // filled one.
    return n.size() >= 4 ? Rect{n[0], n[1], n[2], n[3]} : Rect{};
}

Vec2 pointFrom(const Value& v) {
    const auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Vec2{n[0], n[1]} : Vec2{};
}

Size sizeFrom(const Value& v) {
    const auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Size{n[0], n[1]} : Size{};
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // Keeps the slash so that a file name can be appended directly: ui/a.plist gives ui/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot counts as an extension when it follows the last slash, so v1.2/hero becomes
    // v1.2/hero.png and not v1.png.
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static auto* instance = new SpriteFrameCache;
    return instance;
}

std::string SpriteFrameCache::findTexture(const std::string& plistPath,
                                          const ValueMap& dictionary) const {
    auto* files = FileUtils::getInstance();
    const auto meta = dictionary.find("metadata");
    const std::string named =
        meta == dictionary.end() ? std::string() : meta->second["textureFileName"].asString();
    // The image named in the list is looked for beside the list first, then on the search paths,
    // so an atlas keeps to its own folder when several folders hold an image of that name.
    if (!named.empty()) {
        if (files->isFileExist(directoryOf(plistPath) + named))
            return directoryOf(plistPath) + named;
        if (auto found = files->fullPathForFilename(named); !found.empty()) return found;
    }
    // With no usable name in the metadata, ui/a.plist falls back to ui/a.png.
    const std::string sibling = withPngExtension(plistPath);
    return files->isFileExist(sibling) ? sibling : std::string();
}

void SpriteFrameCache::loadList(const std::string& plist, const TextureFor& textureFor) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        log("SpriteFrameCache: frame list %s not found", plist.c_str());
        return;
    }
    // Lists are keyed by full path, so two spellings of one file count as one. A repeated load
    // ends here, even when it brings a different texture.
    if (loaded_.count(path)) return;
    const Value root = plist::readFile(path);
    if (root.getType() != Value::Type::Map) return;  // readFile has said why
    LoadedList list;
    // Called once the list has parsed, and it may fill textureKey with the image's path. The key
    // stays empty when the caller handed in a texture object, and unloading then leaves the
    // texture cache alone.
    const auto texture = textureFor(path, root.asValueMap(), list.textureKey);
    if (!texture) return;
    addFrames(root.asValueMap(), texture, &list);
    // Higher means loaded later; removal uses this to choose between lists that share a name.
    list.order = nextOrder_++;
    loaded_[path] = std::move(list);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    loadList(plist, [&](const std::string& path, const ValueMap& dictionary, std::string& key) {
        const std::string texturePath = findTexture(path, dictionary);
        if (texturePath.empty()) {
            log("SpriteFrameCache: no atlas image for %s; its frames are not added", plist.c_str());
            return RefPtr<Texture2D>();
        }
        key = texturePath;
        return TextureCache::getInstance()->addImage(texturePath);
    });
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    auto texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: atlas image %s for %s is missing; its frames are not added",
            textureFile.c_str(), plist.c_str());
        return;
    }
    loadList(plist, [&](const std::string&, const ValueMap&, std::string& key) {
        key = FileUtils::getInstance()->fullPathForFilename(textureFile);
        return texture;
    });
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const RefPtr<Texture2D>& texture) {
    loadList(plist, [&](const std::string&, const ValueMap&, std::string&) { return texture; });
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary,
                                                     const RefPtr<Texture2D>& texture) {
    // A null list means no record is kept, so these frames cannot be unloaded by file name.
    addFrames(dictionary, texture, nullptr);
}

void SpriteFrameCache::addFrames(const ValueMap& dictionary, const RefPtr<Texture2D>& texture,
                                 LoadedList* list) {
    if (!texture) return;
    const auto meta = dictionary.find("metadata");
    const int format = meta == dictionary.end() ? 0 : meta->second["format"].asInt();
    const auto frames = dictionary.find("frames");
    if (frames == dictionary.end()) return;
    for (const auto& [name, entry] : frames->second.asValueMap())
        addFrame(name, entry.asValueMap(), format, texture, list);
}

void SpriteFrameCache::addFrame(const std::string& name, const ValueMap& entry, int format,
                                const RefPtr<Texture2D>& texture, LoadedList* list) {
    auto get = [&entry](const char* key) -> const Value& {
        // Static because get returns a reference to it when the key is absent.
        static const Value kNull;
        auto it = entry.find(key);
        return it == entry.end() ? kNull : it->second;
    };
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    std::vector<std::string> aliases;
    // Lists without a format number are recognised by their keys.
    if (format == 3 || entry.count("textureRect")) {
        rect = rectFrom(get("textureRect"));
        offset = pointFrom(get("spriteOffset"));
        original = sizeFrom(get("spriteSourceSize"));
        rotated = get("textureRotated").asBool();
        for (const Value& alias : get("aliases").asValueVector())
            aliases.push_back(alias.asString());
    } else if (entry.count("frame")) {
        rect = rectFrom(get("frame"));
        offset = pointFrom(get("offset"));
        original = sizeFrom(get("sourceSize"));
        rotated = get("rotated").asBool();
    } else {
        rect = {get("x").asFloat(), get("y").asFloat(), get("width").asFloat(),
                get("height").asFloat()};
        offset = {get("offsetX").asFloat(), get("offsetY").asFloat()};
        original = {std::abs(get("originalWidth").asFloat()),
                    std::abs(get("originalHeight").asFloat())};
    }
    // A missing or zero source size falls back to the size of the frame's rectangle.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    auto frame = SpriteFrame::create(name, texture, rect, rotated, offset, original);
    // The frame's own name and its aliases lead to one SpriteFrame, so a frame with one alias gets
    // two entries in each table.
    aliases.insert(aliases.begin(), name);
    for (const auto& each : aliases) {
        // Takes the name over from a list loaded before; that list's record still holds its own
        // frame, so the name can be given back later.
        frames_[each] = frame;
        if (list) list->frames.emplace_back(each, frame);
    }
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    // Not tied to a list, so unloading a list that used the same name leaves this frame in place.
    if (frame) frames_[name] = frame;
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isHeldOutside(const LoadedList& list) const {
    // Each frame's count is the entries of the list and of the name table holding it, plus
    // whatever else does.
    std::unordered_map<const SpriteFrame*, std::uint32_t> inCache;
    for (const auto& [name, frame] : list.frames) ++inCache[frame.get()];
    for (const auto& [name, frame] : frames_)
        if (auto it = inCache.find(frame.get()); it != inCache.end()) ++it->second;
    // A frame with one alias counts 2 in the list and 2 in the name table, so a reference count of
    // 5 means one holder elsewhere.
    for (const auto& [frame, count] : inCache)
        if (frame->getReferenceCount() > count) return true;
    return false;
}

bool SpriteFrameCache::removeSpriteFramesFromFileIfUnused(const std::string& plist) {
    const auto it = loaded_.find(FileUtils::getInstance()->fullPathForFilename(plist));
    // An unresolved name gives an empty path, which loadList does not store, so it ends here too.
    if (it == loaded_.end() || isHeldOutside(it->second)) return false;
    // Taken out of loaded_ first, so that the search below sees just the other lists.
    LoadedList list = std::move(it->second);
    loaded_.erase(it);
    for (const auto& [name, frame] : list.frames) {
        auto named = frames_.find(name);
        if (named == frames_.end() || named->second != frame) continue;  // another list's now
        frames_.erase(named);
        // The latest other list with this name takes it back, as if this one had not loaded.
        const LoadedList* latest = nullptr;
        const RefPtr<SpriteFrame>* back = nullptr;
        for (const auto& [path, other] : loaded_)
            for (const auto& [otherName, otherFrame] : other.frames)
                if (otherName == name && (!latest || other.order > latest->order)) {
                    latest = &other;
                    back = &otherFrame;
                }
        // If lists of order 1 and 2 both have the name, order 2 supplies the frame; if no list has
        // it, the name stays gone.
        if (back) frames_[name] = *back;
    }
    // Drops the list's own references to its frames before the texture cache is asked whether the
    // image is still in use.
    list.frames.clear();
    if (!list.textureKey.empty())
        TextureCache::getInstance()->removeTextureForKeyIfUnused(list.textureKey);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return !path.empty() && loaded_.count(path) > 0;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Names and list records go together: if a record stayed, loadList would take the list as
    // loaded and not add its frames again.
    frames_.clear();
    loaded_.clear();
    missing_.clear();
}

}  // namespace engine
