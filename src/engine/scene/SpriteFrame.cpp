/*
 * Builds frames from a bare texture id or from a texture object, the second way delegating to the
 * first and then adding ownership.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& name, TextureId texture,
                                        const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize, const Size& textureSize) {
    return RefPtr<SpriteFrame>(
        new SpriteFrame(name, texture, rect, rotated, offset, originalSize, textureSize));
}

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& name, const RefPtr<Texture2D>& texture,
                                        const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize) {
    // Without a texture the frame gets id 0 and no owner.
    if (!texture) return create(name, 0, rect, rotated, offset, originalSize, {});
    auto frame = create(name, texture->getId(), rect, rotated, offset, originalSize,
                        texture->getContentSize());
    // texture_ is only an id, so this reference is what keeps the texture alive as long as the
    // frame.
    frame->owner_ = texture;
    return frame;
}

}  // namespace engine
