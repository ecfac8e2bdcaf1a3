#pragma once

#include "engine/scene/Layer.h"

/// One character presentation: the chosen character slides in from the right with a speech
/// bubble, waits, slides back, and the layer removes itself 3 s after it started. The level
/// adds each one at z-order 999999 before presenting, twice: solid under its furniture and
/// see-through over it (level_effects::makeSeeThrough), so the board and the WPM box stay
/// readable under the character and its bubble.
///
///     auto shout = KXGameAnimations::create();
///     level->addChild(shout, 999999);
///     shout->presentCharacterWithText("Well Done!");
class KXGameAnimations : public engine::Layer {
public:
    static engine::RefPtr<KXGameAnimations> create();

    bool init() override;
    void presentCharacterWithText(const char* text);
    void destroyAnimationLayer();

protected:
    KXGameAnimations() = default;
    ~KXGameAnimations() override;

private:
    engine::Size winSize_;
};
