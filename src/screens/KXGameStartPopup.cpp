#include "screens/KXGameStartPopup.h"

#include "app/Navigation.h"

engine::RefPtr<KXGameStartPopup> KXGameStartPopup::create() {
    return engine::createAndInit<KXGameStartPopup>();
}

void KXGameStartPopup::onEnter() {
    engine::Layer::onEnter();
    // Stand-in for the play button: the real popup waits for the player's tap.
    quill::Navigation::open(quill::screen::kLevel);
}
