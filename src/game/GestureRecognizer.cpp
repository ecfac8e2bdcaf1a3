/*
 * Classifies one touch at a time as a tap or a swipe and passes a code to the delegate.
 * onTouchBegan stores the start point and clears the flags, onTouchMoved compares each new
 * position with that start, and onTouchEnded reports a tap if no swipe came first. The delegate is
 * a raw pointer, so its owner must call detachFromNode before it goes away.
 */
#include "game/GestureRecognizer.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Touch.h"

namespace {

// A touch has to travel further than this before it counts as a swipe rather than a tap.
constexpr float kSwipeThreshold = 80;
// A swipe starting this close to an edge is also an edge swipe.
constexpr int kEdgeMargin = 49;

// The cast drops the fraction, so 49.9 still counts as near and 50 does not; abs gives a start
// slightly outside the window the same margin.
bool nearEdge(float distance) {
    return std::abs(static_cast<int>(distance)) <= kEdgeMargin;
}

}  // namespace

engine::RefPtr<GestureRecognizer> GestureRecognizer::create() {
    engine::RefPtr<GestureRecognizer> r(new GestureRecognizer);
    if (!r->init()) return nullptr;
    return r;
}

GestureRecognizer::~GestureRecognizer() = default;

bool GestureRecognizer::init() {
    if (!engine::Node::init()) return false;
    // The window size is read once; edge swipes are measured against it, not against the touch
    // rectangle.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    winWidth_ = win.width;
    winHeight_ = win.height;
    return true;
}

void GestureRecognizer::setTouchRect(engine::Vec2 origin, float width, float height) {
    originX_ = origin.x;
    originY_ = origin.y;
    width_ = width;
    height_ = height;
}

void GestureRecognizer::detachFromNode(engine::Node* node) {
    // Cleared first, so a touch still under way can no longer reach the owner.
    delegate_ = nullptr;
    if (node)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node);
}

void GestureRecognizer::addTouchListenersToNode(engine::Node* node) {
    if (!node) {
        engine::log("GestureRecognizer: no node to listen on");
        return;
    }
    // The listener keeps the recognizer alive for as long as it can still be called.
    engine::RefPtr<GestureRecognizer> self(this);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [self](engine::Touch* t, engine::Event* e) {
        return self->onTouchBegan(t, e);
    };
    listener->onTouchMoved = [self](engine::Touch* t, engine::Event* e) {
        self->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [self](engine::Touch* t, engine::Event* e) {
        self->onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [self](engine::Touch* t, engine::Event* e) {
        self->onTouchCancelled(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
}

bool GestureRecognizer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = touch->getLocation();
    startX_ = p.x;
    startY_ = p.y;
    swiped_ = false;
    moved_ = false;
    // Points on the border count as inside. Until setTouchRect is called the rectangle has no
    // area.
    return originX_ <= p.x && p.x <= originX_ + width_ && originY_ <= p.y &&
           p.y <= originY_ + height_;
}

void GestureRecognizer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 current = touch->getLocation();
    const engine::Vec2 start{startX_, startY_};
    if (distanceBetweenPoints(current, start) > kSwipeThreshold) {
        // swiped_ limits a touch to one swipe, judged at the first position past the threshold;
        // moved_ keeps onTouchEnded from adding a tap.
        if (!swiped_) {
            swiped_ = true;
            swipeRecognizer(start, current);
        }
        moved_ = true;
    }
}

void GestureRecognizer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!moved_) report(0);
    moved_ = false;
    swiped_ = false;
}

void GestureRecognizer::onTouchCancelled(engine::Touch*, engine::Event*) {
    // The flags stay as they are until the next onTouchBegan resets them.
    engine::logVerbose("Touch Cancelled");
}

// The longer axis decides, and y grows upwards. A touch from (30, 400) to (115, 410) has dx 85 and
// dy 10, so it is a swipe right; it began 30 from the left edge, so code 5 goes out before code 2.
void GestureRecognizer::swipeRecognizer(engine::Vec2 start, engine::Vec2 end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    if (std::abs(dx) > std::abs(dy)) {
        if (dx < 0) {
            if (nearEdge(winWidth_ - start.x)) report(6);
            report(1);
        } else {
            if (nearEdge(start.x)) report(5);
            report(2);
        }
    } else if (std::abs(dx) < std::abs(dy)) {
        if (dy < 0) {
            if (nearEdge(winHeight_ - start.y)) report(7);
            report(3);
        } else {
            if (nearEdge(start.y)) report(8);
            report(4);
        }
    }
    // An exact diagonal has no direction and reports nothing.
}

void GestureRecognizer::report(int code) {
    if (delegate_) delegate_->didRecognizeGesture(code);
}

float distanceBetweenPoints(engine::Vec2 a, engine::Vec2 b) {
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
