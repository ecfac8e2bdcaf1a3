#pragma once

#include <functional>
#include <utility>

#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

namespace engine {

/// A viewport onto a larger container that the player drags. The view's content size is the
/// viewport (bottom-left corner at its position); the container is its child, positioned at
/// the content offset, and everything drawn in it is clipped to the viewport.
///
/// A touch that begins inside the viewport is watched before the buttons in the container
/// hear it: a tap still presses them, but once the finger has moved more than
/// kDragThreshold the view scrolls and the button under the finger is let go without being
/// activated. Scrolling keeps the container covering the viewport: the offset is clamped to
/// [getMinContainerOffset(), getMaxContainerOffset()], in code as in drags. The view does not
/// swallow touches, so listeners below it still hear touches no button took.
///
///     auto list = ColorLayer::create({0, 0, 0, 0}, W, H);
///     auto view = ScrollView::create({W, H - 200}, list.get());
///     view->setDirection(ScrollView::Direction::Vertical);
///     view->setPosition(0, 200);
///     view->setContentOffset(view->getMinContainerOffset());  // top of the list at the top
///     addChild(view, 20);
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };
    /// Design units the finger moves before a touch becomes a drag.
    static constexpr float kDragThreshold = 10;

    /// A null container gets an empty node of the viewport's size.
    static RefPtr<ScrollView> create(Size viewSize, Node* container = nullptr);

    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    /// Replaces the container (the old one is removed); its position becomes the offset.
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    /// The container's position in the view; clamped to the range below. Calls the scroll
    /// callback when the offset changes.
    void setContentOffset(Vec2 offset);
    /// Called after every change of the offset, by code or by a drag: a long list builds the
    /// rows that come into view there.
    void setOnScroll(std::function<void()> onScroll) { onScroll_ = std::move(onScroll); }
    Vec2 getContentOffset() const;
    /// The offset that shows the container's top-right end (its most negative position) and
    /// the one that shows its bottom-left corner at the view's (0, 0). A container smaller than
    /// the view keeps its top edge at the view's top.
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    /// Whether the touch in progress has become a drag.
    bool isDragging() const { return dragging_; }
    /// Whether `worldPoint` falls inside the viewport (buttons outside it are hidden).
    bool isPointInViewport(Vec2 worldPoint) const;

    void visit(DrawList& list, const AffineTransform& parentToWorld,
               const DrawState& inherited) override;

protected:
    explicit ScrollView(Size viewSize);

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded();
    Rect viewportInWorld() const;
    Vec2 clamp(Vec2 offset) const;

    Node* container_ = nullptr;  // a child, so held by the child list
    std::function<void()> onScroll_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Direction direction_ = Direction::Vertical;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
};

}  // namespace engine
