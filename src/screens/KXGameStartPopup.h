#pragma once

#include "engine/scene/Layer.h"

/// The level start popup the level map opens over itself when a level is chosen.
///
/// For now a stand-in: the popup with the player's WPM, the friends' best results and its play
/// button comes with the menus; until then showing it starts the level at once, as its play
/// button will. The map has already filled the session (stage, level, powerups).
class KXGameStartPopup : public engine::Layer {
public:
    static engine::RefPtr<KXGameStartPopup> create();

    void onEnter() override;

    KXGameStartPopup() = default;
};
