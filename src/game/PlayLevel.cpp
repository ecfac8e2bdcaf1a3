#include "game/PlayLevel.h"

#include "app/Navigation.h"
#include "game/PowerupLoadout.h"

void playCurrentLevel() {
    applyPowerupLoadout();  // it empties the list first
    quill::Navigation::open(quill::screen::kLevel);
}
