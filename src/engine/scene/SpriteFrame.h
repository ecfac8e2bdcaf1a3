#pragma once

#include <string>

#include "engine/backend/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/resource/Texture2D.h"

namespace engine {

/// A named picture inside a texture, as atlases describe it: `rect` in texture pixels (its
/// size unrotated; a rotated frame is stored turned 90 degrees clockwise), the offset of the
/// trimmed picture's centre from the original's centre, and the size before trimming.
class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(const std::string& name, TextureId texture, const Rect& rect,
                                      bool rotated, const Vec2& offset, const Size& originalSize,
                                      const Size& textureSize);
    /// A frame of `texture`, which it keeps alive (atlas frames, pictures from files).
    static RefPtr<SpriteFrame> create(const std::string& name, const RefPtr<Texture2D>& texture,
                                      const Rect& rect, bool rotated, const Vec2& offset,
                                      const Size& originalSize);
    /// An untrimmed, unrotated frame.
    static RefPtr<SpriteFrame> create(const std::string& name, TextureId texture, const Rect& rect,
                                      const Size& textureSize) {
        return create(name, texture, rect, false, {}, rect.size, textureSize);
    }

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    TextureId getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const Size& getTextureSize() const { return textureSize_; }
    /// The texture object when the frame was made from one; null for a bare id.
    Texture2D* getTexture2D() const { return owner_.get(); }

private:
    SpriteFrame(const std::string& name, TextureId texture, const Rect& rect, bool rotated,
                const Vec2& offset, const Size& originalSize, const Size& textureSize)
        : name_(name),
          texture_(texture),
          rect_(rect),
          rotated_(rotated),
          offset_(offset),
          originalSize_(originalSize),
          textureSize_(textureSize) {}

    std::string name_;
    TextureId texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
    Size textureSize_;
    RefPtr<Texture2D> owner_;
};

}  // namespace engine
