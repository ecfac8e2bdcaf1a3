#pragma once

#include "engine/scene/Scene.h"

namespace engine {

/// Cross-fade through a colour: the outgoing scene fades to `color` over the first half, the
/// incoming one fades in over the second. The incoming scene enters when the fade starts (its
/// timers run during the fade) but takes input only once it is the running scene. A duration
/// of 0 swaps one frame after the fade starts.
///
///     Director::getInstance()->replaceScene(TransitionFade::create(0.5f, nextScene));
class TransitionFade : public Scene {
public:
    static RefPtr<TransitionFade> create(float duration, const RefPtr<Scene>& scene,
                                         Color3B color = Color3B::BLACK);

    Scene* getInScene() const { return in_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }
    /// The Director hands over the scene being left, to draw during the first half.
    void setOutScene(const RefPtr<Scene>& scene) { out_ = scene; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

private:
    TransitionFade(float duration, const RefPtr<Scene>& scene, Color3B color);
    void tick(float dt);

    float duration_;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    Color3B fadeColor_;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace engine
