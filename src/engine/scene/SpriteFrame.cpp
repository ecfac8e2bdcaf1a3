#include "engine/scene/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& name, TextureId texture,
                                        const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize, const Size& textureSize) {
    return RefPtr<SpriteFrame>(
        new SpriteFrame(name, texture, rect, rotated, offset, originalSize, textureSize));
}

}  // namespace engine
