#pragma once

#include "engine/base/Geometry.h"

namespace quill {

/// The design canvas every screen is laid out on: 768 wide, 1024 high, origin bottom-left, y
/// up. The width always shows whole; the window's aspect ratio decides how much of the height
/// does (the visible area).
inline constexpr engine::Size kDesignCanvas{768, 1024};

/// A named place on a screen, as shares of the visible area's width and height from its
/// bottom-left corner: {0.5f, 0.8f} is centred across and four fifths of the way up. Screens
/// name theirs (`kStarPanelAt`) instead of writing fractions into their builders.
struct Anchor {
    float x;
    float y;
};

/// The part of the design canvas the window shows, on which a screen places its pieces by
/// anchors, edges and insets. A plain value: take it once while building.
///
///     const auto frame = quill::ScreenFrame::visible();
///     panel->setPosition(frame.at(kStarPanelAt));
///     back->setPosition(frame.topLeft(back->getContentSize(), {27, 20}));
struct ScreenFrame {
    engine::Vec2 origin;
    engine::Size size;

    /// The Director's visible area.
    static ScreenFrame visible();

    engine::Vec2 at(Anchor anchor) const { return {x(anchor.x), y(anchor.y)}; }
    /// `share` of the width from the left edge, of the height from the bottom edge.
    float x(float share) const { return origin.x + share * size.width; }
    float y(float share) const { return origin.y + share * size.height; }

    float centreX() const { return origin.x + size.width / 2; }
    float centreY() const { return origin.y + size.height / 2; }
    engine::Vec2 centre() const { return {centreX(), centreY()}; }
    float right() const { return origin.x + size.width; }
    float top() const { return origin.y + size.height; }

    /// The centre of something `item` large whose top-left corner is `inset` in from the
    /// visible area's (x rightwards, y downwards): where a back button sits.
    engine::Vec2 topLeft(engine::Size item, engine::Vec2 inset) const {
        return {origin.x + item.width / 2 + inset.x, top() - inset.y - item.height / 2};
    }
};

}  // namespace quill
