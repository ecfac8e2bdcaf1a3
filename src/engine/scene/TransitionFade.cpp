/*
 * Runs as a scene that holds two others: a scheduled tick adds up frame time, and draw turns that
 * total into which scene to show and how opaque the colour over it is. Until the time is up, exit
 * and cleanup are passed on to the incoming scene; after that finished_ stops this, and the
 * Director is told that the fade is over.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/scene/Quad.h"

namespace engine {

RefPtr<TransitionFade> TransitionFade::create(float duration, const RefPtr<Scene>& scene,
                                              Color3B color) {
    if (!scene) {
        log("TransitionFade: no incoming scene");
        return nullptr;
    }
    return RefPtr<TransitionFade>(new TransitionFade(duration, scene, color));
}

TransitionFade::TransitionFade(float duration, const RefPtr<Scene>& scene, Color3B color)
    : duration_(std::max(0.0f, duration)), in_(scene), fadeColor_(color) {}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // The incoming scene may already be running, and must not be entered twice.
    if (!in_->isRunning()) in_->onEnter();
    schedule([this](float dt) { tick(dt); }, "engine.transition");
}

void TransitionFade::tick(float dt) {
    elapsed_ += dt;
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    if (elapsed_ < duration_ - 1e-6) return;
    // Set before the Director is called, so an exit or cleanup that follows leaves the incoming
    // scene alone.
    finished_ = true;
    unschedule("engine.transition");
    out_.reset();
    Director::getInstance()->finishTransition(this);
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Replaced before the fade ended: the incoming scene leaves with us.
    if (!finished_ && in_->isRunning()) in_->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (!finished_) in_->cleanup();
    out_.reset();
}

void TransitionFade::draw(DrawList& list, const AffineTransform&, const DrawState&) {
    const double progress = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    const bool firstHalf = progress < 0.5 && out_;
    Scene* shown = firstHalf ? out_.get() : in_.get();
    shown->visit(list, AffineTransform::identity(), DrawState{});
    // Rises to 1 at the midpoint, then falls: progress 0.25 and 0.75 both give 0.5, so alpha 128.
    // With no outgoing scene the second formula also covers the first half, where the clamp keeps
    // the colour opaque.
    const double veil = firstHalf ? progress * 2 : (1 - progress) * 2;
    const auto alpha = static_cast<std::uint8_t>(std::clamp(veil, 0.0, 1.0) * 255 + 0.5);
    if (alpha == 0) return;
    auto* director = Director::getInstance();
    const Vec2 o = director->getVisibleOrigin();
    const Size s = director->getVisibleSize();
    addQuad(list, AffineTransform::identity(), {o, s}, Color4B{fadeColor_, alpha}, 0, QuadUV{}, {});
}

}  // namespace engine
