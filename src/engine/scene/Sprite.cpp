/*
 * Shows a sprite frame, or a flat placeholder quad when it has none. Textures and image files are
 * wrapped in an unnamed, untrimmed frame, so pictures from files and from atlases share one
 * drawing path. A non-null frame also sets the content size, and draw() chooses between picture
 * and placeholder by whether frame_ is set.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/FrameUV.h"
#include "engine/scene/Quad.h"

namespace engine {

namespace {
constexpr Color3B kPlaceholder{255, 0, 255};
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite);
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    auto sprite = create();
    if (!frame) log("Sprite: no sprite frame given; drawing a placeholder");
    sprite->setSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    auto sprite = create();
    auto texture = TextureCache::getInstance()->addImage(imageFile);
    if (texture)
        sprite->setTexture(texture);
    else
        sprite->showPlaceholder(imageFile, {kPlaceholderSize, kPlaceholderSize});
    // Frames made from a whole texture have an empty name, so getDisplayName() falls back to this
    // one.
    sprite->setDisplayName(imageFile);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto sprite = create();
    auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame) {
        sprite->setSpriteFrame(frame);
    } else {
        // noteMissing decides whether to log, so many sprites asking for the same missing name do
        // not flood the log.
        if (SpriteFrameCache::getInstance()->noteMissing(frameName))
            log("Sprite: no sprite frame named '%s'; drawing a placeholder", frameName.c_str());
        sprite->showPlaceholder(frameName, {kPlaceholderSize, kPlaceholderSize});
    }
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    auto sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect) {
    auto sprite = create();
    if (!texture) {
        sprite->showPlaceholder("", {kPlaceholderSize, kPlaceholderSize});
        return sprite;
    }
    // No offset and an original size equal to the rect mark the part as untrimmed, so the sprite
    // is exactly as large as the rect.
    sprite->setSpriteFrame(SpriteFrame::create("", texture, rect, false, {}, rect.size));
    return sprite;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        if (SpriteFrameCache::getInstance()->noteMissing(frameName))
            log("Sprite: no sprite frame named '%s'; keeping the current picture",
                frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) {
        showPlaceholder("", {kPlaceholderSize, kPlaceholderSize});
        return;
    }
    const Size size = texture->getContentSize();
    // Goes through the virtual setSpriteFrame, so an override also sees textures set this way.
    setSpriteFrame(
        SpriteFrame::create("", texture, {0, 0, size.width, size.height}, false, {}, size));
}

// Clearing the frame is what sends draw() to the placeholder branch, and the content size set here
// is the size of the quad it draws.
void Sprite::showPlaceholder(const std::string& name, Size size) {
    frame_ = nullptr;
    displayName_ = name;
    setContentSize(size);
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    frame_ = frame;
    // The untrimmed size keeps the box and anchor steady when frames of one original size are
    // trimmed differently.
    if (frame_) setContentSize(frame_->getOriginalSize());
}

std::string Sprite::getDisplayName() const {
    return frame_ && !frame_->getName().empty() ? frame_->getName() : displayName_;
}

void Sprite::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    if (state.opacity == 0) return;
    if (frame_) {
        drawFrame(list, world, state);
        return;
    }
    const Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    // Only the colour is replaced in this copy, so the placeholder still fades with the inherited
    // opacity.
    DrawState magenta = state;
    magenta.color = kPlaceholder;
    addQuad(list, world, {0, 0, s.width, s.height}, magenta.vertexColor(), 0, QuadUV{}, state.clip);
}

void Sprite::drawFrame(DrawList& list, const AffineTransform& world, const DrawState& state) {
    const SpriteFrame& f = *frame_;
    const Rect& r = f.getRect();
    const Size& original = f.getOriginalSize();

    // A trimmed picture sits inside the untrimmed box, shifted by the frame's offset.
    const float offX = flipX_ ? -f.getOffset().x : f.getOffset().x;
    const float offY = flipY_ ? -f.getOffset().y : f.getOffset().y;
    // With an original of 100 x 80, a rect of 60 x 40 and offset (10, 5), the quad starts at (30,
    // 25). Flipped in x it starts at 10, which swaps the left margin of 30 with the right one of
    // 10. The rect's size is unrotated, so a rotated frame needs no swap of width and height here.
    const Rect local{(original.width - r.size.width) / 2 + offX,
                     (original.height - r.size.height) / 2 + offY, r.size.width, r.size.height};

    // The flips reach the picture through the texture coordinates; the quad's corners keep their
    // order.
    const QuadUV uv = frameUV(f, flipX_, flipY_);
    addQuad(list, world, local, state.vertexColor(), f.getTexture(), uv, state.clip);
}

}  // namespace engine
