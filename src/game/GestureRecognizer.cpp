// Placeholder bodies so callers link; the recognizer's behaviour is being written.
#include "game/GestureRecognizer.h"

#include <cmath>

engine::RefPtr<GestureRecognizer> GestureRecognizer::create() {
    engine::RefPtr<GestureRecognizer> r(new GestureRecognizer);
    r->init();
    return r;
}
GestureRecognizer::~GestureRecognizer() = default;
bool GestureRecognizer::init() { return engine::Node::init(); }
void GestureRecognizer::setTouchRect(engine::Vec2 origin, float width, float height) {
    originX_ = origin.x;
    originY_ = origin.y;
    width_ = width;
    height_ = height;
}
void GestureRecognizer::addTouchListenersToNode(engine::Node*) {}
bool GestureRecognizer::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void GestureRecognizer::onTouchMoved(engine::Touch*, engine::Event*) {}
void GestureRecognizer::onTouchEnded(engine::Touch*, engine::Event*) {}
void GestureRecognizer::onTouchCancelled(engine::Touch*, engine::Event*) {}
void GestureRecognizer::swipeRecognizer(engine::Vec2, engine::Vec2) {}
void GestureRecognizer::report(int code) {
    if (delegate_) delegate_->didRecognizeGesture(code);
}
float distanceBetweenPoints(engine::Vec2 a, engine::Vec2 b) {
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
