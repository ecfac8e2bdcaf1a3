#pragma once

#include <functional>

#include "engine/scene/ColorLayer.h"

namespace engine {
class Menu;
}

/// The pause popup over the level: a dimmed screen with a board of three captioned buttons,
/// Resume, Replay and Home. Replay is greyed and inert when the player has no life to spend.
/// A touched button reports its choice, the first one only; the level decides what it means.
///
///     auto popup = KXPausePopup::create(winSize, lives >= 1, [this](int c) { choose(c); });
///     addChild(popup.get(), kPopupZ, kPausePopupTag);
class KXPausePopup : public engine::ColorLayer {
public:
    /// The choices, also the tags of the buttons.
    static constexpr int kResume = 0;
    static constexpr int kReplay = 1;
    static constexpr int kHome = 2;

    static engine::RefPtr<KXPausePopup> create(engine::Size winSize, bool canReplay,
                                               std::function<void(int choice)> onChoice);

    /// Use create; public for createAndInit.
    KXPausePopup(engine::Size winSize, bool canReplay, std::function<void(int)> onChoice);
    bool init() override;

private:
    void addButton(engine::Menu* menu, int choice, const char* frame, const char* caption,
                   float captionY, float buttonY, bool enabled);

    engine::Size winSize_;
    bool canReplay_;
    std::function<void(int)> onChoice_;
    bool chosen_ = false;
};
