#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Shows a SpriteFrame, centred on its anchor by default. Its content size is the frame's
/// untrimmed size. Without a frame it draws a magenta placeholder of its content size, so a
/// missing picture is visible rather than silently absent.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    /// A null frame gives the placeholder (and a log line).
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);

    virtual void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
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
    void drawFrame(DrawList& list, const AffineTransform& world, const DrawState& state);

    RefPtr<SpriteFrame> frame_;
    std::string displayName_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
