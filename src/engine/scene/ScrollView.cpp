/*
 * Scrolls a container node inside a fixed viewport by moving the container, whose position is the
 * only record of the scroll offset. Drags and code both go through setContentOffset, which clamps
 * the offset, moves the container and then reports the change. A touch must pass touchBegan before
 * its moves count, and it scrolls only after crossing the drag threshold. Drawing narrows the
 * inherited clip to the viewport before the base class visits the children.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"

namespace engine {

RefPtr<ScrollView> ScrollView::create(Size viewSize, Node* container) {
    RefPtr<ScrollView> view(new ScrollView(viewSize));
    if (container) {
        view->setContainer(container);
    } else {
        // The child list takes over ownership in setContainer, so the node outlives this local
        // pointer.
        auto empty = Node::create();
        empty->setContentSize(viewSize);
        view->setContainer(empty.get());
    }
    return view;
}

ScrollView::ScrollView(Size viewSize) {
    setContentSize(viewSize);
    listener_ = EventListenerTouchOneByOne::create();
    // Heard before the buttons inside, so a drag can take the touch from them; not
    // swallowing, so the buttons still hear a tap.
    listener_->setHearsBeforeDescendants(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { touchEnded(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          this);
}

void ScrollView::setViewSize(Size size) {
    setContentSize(size);
    // The current offset may lie outside the new range. With content 1000 high, growing the view
    // from 400 to 500 raises the minimum y from -600 to -500, so an offset of -600 moves to -500
    // and the scroll callback runs.
    if (container_) setContentOffset(getContentOffset());
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    // Detaching from the old parent could drop the last reference, so this one holds the node
    // until addChild.
    RefPtr<Node> keep(container);
    if (container->getParent()) container->removeFromParentAndCleanup(false);
    if (container_) removeChild(container_, true);
    container_ = container;
    // The offset arithmetic takes the position as the container's bottom-left corner, whatever its
    // anchor point.
    container->setIgnoreAnchorPointForPosition(true);
    addChild(container);
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2{};
}

Vec2 ScrollView::getMinContainerOffset() const {
    if (!container_) return {};
    const Size view = getViewSize();
    const Size content = container_->getContentSize();
    // Capped at 0, so a narrow container stays at the left edge. The y below has no cap: a view
    // 400 high with content 250 high gives 150, which puts the content's top at 400.
    const float x = std::min(0.f, view.width - content.width * container_->getScaleX());
    // A short container keeps its top edge at the view's top.
    const float y = view.height - content.height * container_->getScaleY();
    return {x, y};
}

Vec2 ScrollView::getMaxContainerOffset() const {
    const Vec2 min = getMinContainerOffset();
    // For a short container both y limits are equal, which pins it. The max also keeps the upper
    // limit from falling below the lower one, as std::clamp requires.
    return {0, std::max(0.f, min.y)};
}

Vec2 ScrollView::clamp(Vec2 offset) const {
    const Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(Vec2 offset) {
    if (!container_) return;
    const Vec2 clamped = clamp(offset);
    // Compared after clamping, so dragging on against an edge does not call the callback.
    if (clamped == container_->getPosition()) return;
    container_->setPosition(clamped);
    if (onScroll_) onScroll_();
}

Rect ScrollView::viewportInWorld() const {
    const Size view = getViewSize();
    return getNodeToWorldTransform().apply(Rect{0, 0, view.width, view.height});
}

bool ScrollView::isPointInViewport(Vec2 worldPoint) const {
    const Size view = getViewSize();
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect{0, 0, view.width, view.height}.containsPoint(local);
}

bool ScrollView::touchBegan(Touch* touch) {
    tracking_ = dragging_ = false;
    if (!touchEnabled_ || !container_) return false;
    // The view's own flag does not show that an ancestor is hidden, so the whole parent chain is
    // checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!isPointInViewport(touch->getLocation())) return false;
    tracking_ = true;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracking_) return;
    if (!dragging_) {
        // Measured from where the touch began, so slow movement adds up; exactly 10 units is still
        // a tap.
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
        dragging_ = true;
        Director::getInstance()->getEventDispatcher()->cancelTouchForOthers(listener_.get());
    }
    // The finger moves in world space; the container moves in this view's space.
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Only the latest step scrolls, even on the move that starts the drag: a touch going 100, 106,
    // 112 in y starts dragging at 112 and scrolls by 6, not 12.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = now - before;
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::touchEnded() {
    tracking_ = dragging_ = false;
}

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld,
                       const DrawState& inherited) {
    if (!isVisible()) return;
    const Rect view = parentToWorld.concat(getNodeToParentTransform())
                          .apply(Rect{0, 0, getViewSize().width, getViewSize().height});
    DrawState clipped = inherited;
    if (inherited.clip.size.width > 0 && inherited.clip.size.height > 0) {
        const Rect& outer = inherited.clip;
        const float x0 = std::max(view.getMinX(), outer.getMinX());
        const float y0 = std::max(view.getMinY(), outer.getMinY());
        const float x1 = std::min(view.getMaxX(), outer.getMaxX());
        const float y1 = std::min(view.getMaxY(), outer.getMaxY());
        // A zero-sized clip means no clipping, so passing an empty overlap on would draw the
        // children unclipped.
        if (x1 <= x0 || y1 <= y0) return;  // nothing of the view is inside the outer clip
        clipped.clip = {x0, y0, x1 - x0, y1 - y0};
    } else {
        if (view.size.width <= 0 || view.size.height <= 0) return;
        clipped.clip = view;
    }
    Layer::visit(list, parentToWorld, clipped);
}

}  // namespace engine
