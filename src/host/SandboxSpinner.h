#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"

namespace quill {

/// The sandbox's busy indicator: a dimmed screen with a turning wheel of bars and "Please
/// wait". It takes the touches below it, as a phone's busy dialog does, but not the keys. Its
/// wheel turns again whenever it enters a scene, so the host can carry it over a scene change.
class SandboxSpinner : public engine::ColorLayer {
public:
    static constexpr const char* kName = "sandbox.spinner";
    static constexpr const char* kCaption = "Please wait";
    /// Degrees the wheel turns per step, and steps per second.
    static constexpr float kStepDegrees = 30;
    static constexpr float kStepsPerSecond = 12;

    static engine::RefPtr<SandboxSpinner> create();

    /// Use create; public for createAndInit.
    SandboxSpinner();
    bool init() override;
    void onEnter() override;
    /// The turning part (tests read its rotation).
    engine::Node* getWheel() const { return wheel_; }

private:
    engine::Node* wheel_ = nullptr;
};

}  // namespace quill
