// Placeholder bodies so callers link; the presentation itself is being written.
#include "game/KXGameAnimations.h"

#include "engine/runtime/Director.h"

engine::RefPtr<KXGameAnimations> KXGameAnimations::create() {
    engine::RefPtr<KXGameAnimations> layer(new KXGameAnimations);
    layer->init();
    return layer;
}
KXGameAnimations::~KXGameAnimations() = default;
bool KXGameAnimations::init() {
    if (!engine::Layer::init()) return false;
    winSize_ = engine::Director::getInstance()->getWinSize();
    return true;
}
void KXGameAnimations::presentCharacterWithText(const char*) {}
void KXGameAnimations::destroyAnimationLayer() { removeFromParentAndCleanup(true); }
