#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Shows a SpriteFrame, centred on its anchor by default. Its content size is the frame's
/// untrimmed size. Without a frame it draws a magenta placeholder of its content size, so a
/// missing picture is visible rather than silently absent.
///
///     auto bg = Sprite::create("creditsBackground.png");             // an image file
///     auto icon = Sprite::createWithSpriteFrameName("tileIcon_1.png");  // an atlas frame
class Sprite : public Node {
public:
    /// Side of the placeholder a missing picture shows.
    static constexpr float kPlaceholderSize = 64;

    static RefPtr<Sprite> create();
    /// A PNG or JPEG found through the search paths (via the TextureCache). A missing or broken
    /// file gives the 64 x 64 placeholder; the TextureCache logs the name once.
    static RefPtr<Sprite> create(const std::string& imageFile);
    /// A frame of the SpriteFrameCache. A missing frame gives the placeholder and one log
    /// line per name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    /// The whole texture, or the part `rect` of it (texture pixels, origin top-left).
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect);
    /// A null frame gives the placeholder (and a log line).
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);

    virtual void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    /// A frame of the SpriteFrameCache; a missing one keeps the current frame and logs once.
    void setSpriteFrame(const std::string& frameName);
    /// Shows the whole texture; null gives the placeholder.
    void setTexture(const RefPtr<Texture2D>& texture);
    const RefPtr<SpriteFrame>& getSpriteFrame() const { return frame_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedY() const { return flipY_; }

    /// The frame's name, else the name set here (the image file a sprite was made from).
    std::string getDisplayName() const override;
    void setDisplayName(const std::string& name) { displayName_ = name; }

    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    Sprite();

private:
    void showPlaceholder(const std::string& name, Size size);
    void drawFrame(DrawList& list, const AffineTransform& world, const DrawState& state);

    RefPtr<SpriteFrame> frame_;
    std::string displayName_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
