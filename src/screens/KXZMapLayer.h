#pragma once

#include <string>
#include <vector>

#include "app/ScreenFrame.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "screens/PopupHost.h"

/// The level map of the session's current stage: the stage's background, its star total and
/// twelve level tiles in four columns, each with its number (or a lock) and the stars earned on
/// it. Touching an open tile with a life left prepares the session for that level and opens the
/// level start popup; with no lives it opens the unlock popup's lives form. While the player has
/// missed words a practice button under the tiles starts the practice level. The back button and
/// the back key lead to the stage selection.
///
///     session->setCurrentStage(stage);
///     director->replaceScene(KXZMapLayer::createScene());
class KXZMapLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXZMapLayer> create();

    bool init() override;

    /// Builds the tiles, their numbers or locks, and their stars.
    void addLevels();
    /// A level tile (index from 0) was touched.
    void mapIconAtion(int level);
    /// Lets the tiles respond again; the level start popup calls it when it closes.
    void enableMenu();
    /// The on-screen back button: back sound, then the stage selection.
    void OnHomeButtonClick();
    /// Observer of "BACK": closes the shop if it shows, else leaves for the stage selection.
    void backButtonPressed();
    /// The practice button (shown only while the player has missed words): the practice
    /// level of the most-missed words, which takes no life.
    void practiceButtonAction();

    /// The unlock popup's lives form (z-order 999); the shop from it at kShopZOrder.
    void presentUnlockPopup() { popups_.showLivesForm(); }
    void presentShopLayer() { popups_.showShop(); }
    bool isUnlockPopupShowing() const { return popups_.isPopupShowing(); }
    bool isShopShowing() const { return popups_.isShopShowing(); }
    quill::PopupHost& popups() { return popups_; }

    engine::Menu* getLevelMenu() const { return levelMenu_; }

    static constexpr int kLevelMenuZOrder = 20;
    static constexpr int kTileMarkZOrder = 21;
    static constexpr int kStarZOrder = 99;
    static constexpr int kStartPopupZOrder = 100;
    static constexpr int kBackMenuZOrder = 9999;
    static constexpr int kShopZOrder = 999;
    /// Tile tags are kTileTagBase + level, so tests and replays can find a level's tile.
    static constexpr int kTileTagBase = 100;
    static constexpr int kBackButtonTag = 90;
    static constexpr int kPracticeButtonTag = 91;
    static constexpr const char* kPracticeFrame = "character_select_button.png";
    static constexpr const char* kPracticeCaption = "PRACTICE";
    /// A touched lock shakes its tile for this long (the shake's action tag below).
    static constexpr float kShakeSeconds = 0.36f;
    static constexpr int kShakeTag = 7301;
    /// What a locked level `level` tells the player, who touched it, about opening it.
    static std::string lockedText(int level);

    KXZMapLayer() = default;

private:
    void addStarsOnTile(const engine::Node& tile, int stars);
    void addPracticeButton();
    /// A locked tile was touched: it shakes with its lock, and a toast says how to open it.
    void shakeLocked(int level);

    quill::PopupHost popups_{this, kShopZOrder};
    engine::Menu* levelMenu_ = nullptr;
    engine::Menu* backMenu_ = nullptr;
    engine::Menu* practiceMenu_ = nullptr;
    quill::ScreenFrame frame_;
    int stage_ = 0;
    // Each tile's number or lock, and where the tile and its mark rest, by level.
    std::vector<engine::Node*> tileMarks_;
    std::vector<engine::Vec2> tileHomes_;
};
