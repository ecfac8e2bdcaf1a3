#pragma once

#include "engine/base/Geometry.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

/// Receives the gesture codes of a GestureRecognizer: 0 tap, 1 left, 2 right, 3 down, 4 up,
/// 5-8 the edge swipes (right from the left edge, left from the right edge, down from the top,
/// up from the bottom), each reported just before its plain code.
class GestureDelegate {
public:
    virtual ~GestureDelegate() = default;
    virtual void didRecognizeGesture(int code) { (void)code; }
};

/// Turns single touches on a screen's background into taps and swipes. The owner holds it;
/// it is never added to the scene.
///
///     recognizer_ = GestureRecognizer::create();
///     recognizer_->setTouchRect({0, 0}, W, H);
///     recognizer_->addTouchListenersToNode(background);
///     recognizer_->setDelegate(this);
class GestureRecognizer : public engine::Node {
public:
    static engine::RefPtr<GestureRecognizer> create();

    bool init() override;

    void setTouchRect(engine::Vec2 origin, float width, float height);
    /// Listens at `node`'s scene-graph priority; touches are not swallowed.
    void addTouchListenersToNode(engine::Node* node);
    void setDelegate(GestureDelegate* delegate) { delegate_ = delegate; }
    /// Stops listening on `node` and reporting. The node's listener holds the recognizer too;
    /// its owner lets it go here, while it still holds one, so the recognizer never dies
    /// inside the dispatcher's sweep.
    void detachFromNode(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void swipeRecognizer(engine::Vec2 start, engine::Vec2 end);

protected:
    GestureRecognizer() = default;
    ~GestureRecognizer() override;

private:
    void report(int code);

    float originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
    float startX_ = 0, startY_ = 0;
    bool swiped_ = false;
    bool moved_ = false;
    float winWidth_ = 0, winHeight_ = 0;
    GestureDelegate* delegate_ = nullptr;
};

/// Euclidean distance, computed in double precision.
float distanceBetweenPoints(engine::Vec2 a, engine::Vec2 b);
