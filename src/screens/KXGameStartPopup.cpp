#include "screens/KXGameStartPopup.h"

#include "engine/runtime/Director.h"
#include "game/KXGameLayer.h"

engine::RefPtr<KXGameStartPopup> KXGameStartPopup::create() {
    return engine::createAndInit<KXGameStartPopup>();
}

void KXGameStartPopup::onEnter() {
    engine::Layer::onEnter();
    // Stand-in for the play button: the real popup waits for the player's tap.
    engine::Director::getInstance()->replaceScene(KXGameLayer::createScene());
}
