#pragma once

#include <vector>

#include "app/ScreenScene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/GestureRecognizer.h"
#include "screens/PopupHost.h"

/// The stage selection: the seven stages as pages, one stage card a page, turned by swiping
/// left and right, with a row of dots and a pointer over the page shown. The top bar shows the
/// diamonds, coins and lives, the star panel the total stars, and the bottom bar the lives
/// (friends who sent lives) and mailbox (friends asking for one) buttons. Touching an open
/// stage makes it the session's stage and opens its level map; touching a locked one opens the
/// unlock popup's stage form. While lives are below the maximum a countdown to the next life
/// shows. Two one-time tutorials: the first on the first visit, the second on the first swipe
/// onto a locked stage.
///
///     quill::Navigation::open(quill::screen::kStageSelection);
class KXZStages : public engine::Layer, public GestureDelegate {
public:
    /// A scene named quill::screen::kStageSelection holding a new stage selection.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXZStages> create();

    bool init() override;

    /// Builds the pages and their stage cards, each locked stage with its lock icon.
    void addStages();
    /// Builds the dots and the page pointer.
    void addPagination();
    /// Starts turning touches into page turns and tutorial dismissals.
    void addGestureRecognizer();

    /// Swipe left and right turn the page; a tap closes a tutorial.
    void didRecognizeGesture(int code) override;
    /// A stage card (index from 0) was touched.
    void mapIconAtion(int stage);
    /// The top menu: kBackTag, kMailboxTag, kLivesTag, kDiamondTag, kCoinTag.
    void OnHomeButtonClick(int tag);
    /// Every second while lives are below the maximum: the countdown and the lives.
    void updateLivesLabel(float dt);
    /// Refreshes the coins and diamonds.
    void updateLabels();

    /// The unlock popup's stage form for the remembered stage, needing `stars` stars: its
    /// unlock opens the stage for diamonds (unlockStage), its shop button opens the shop.
    void presentUnlockPopup(int stars);
    /// The shop over the screen (z-order kShopZOrder); the top menu waits until it goes, and
    /// a purchase refreshes the coins and diamonds.
    void presentShopLayer() { popups_.showShop(); }

    void showFirstTutorial();
    void showSecondTutorial();
    void removeTutorial();
    /// Observer of "BACK": closes the shop if it shows, else leaves for the main menu.
    void backButtonPressed();

    /// Stars needed to open `stage`: 80 % of three stars for each level of the stages before
    /// it, rounded down at each stage (0, 28, 56 ... 168 with twelve levels a stage).
    static int starsNeeded(int stage);

    int getCurrentPage() const { return currentPage_; }
    engine::Node* getPagesContainer() const { return pages_; }
    engine::Sprite* getPagePointer() const { return pagePointer_; }
    const std::vector<engine::Sprite*>& getPaginationDots() const { return dots_; }
    engine::Menu* getTopMenu() const { return topMenu_; }
    engine::Menu* getStageMenu() const { return stageMenu_; }
    /// For the keyboard: the top bar, the stage cards, the bottom bar.
    const quill::FocusOrder& getFocusOrder() const { return focus_; }
    bool isUnlockPopupShowing() const { return popups_.isPopupShowing(); }
    bool isShopShowing() const { return popups_.isShopShowing(); }
    quill::PopupHost& popups() { return popups_; }
    bool isTutorialShowing() const { return tutorialShowing_; }
    bool isCountdownShowing() const { return timerLabel_ != nullptr; }

    static constexpr int kStageCount = 7;
    static constexpr float kPageTurnSeconds = 0.5f;
    static constexpr float kDotGap = 15;

    static constexpr int kBackTag = 0;
    static constexpr int kMailboxTag = 1;
    static constexpr int kLivesTag = 2;
    static constexpr int kDiamondTag = 3;
    static constexpr int kCoinTag = 4;
    /// Top-menu items carry kTopTagBase + their tag, stage cards kStageTagBase + the stage, so
    /// tests and replays can find them.
    static constexpr int kTopTagBase = 200;
    static constexpr int kStageTagBase = 300;
    /// The friends screen's scene types these buttons open: life requests received, lives
    /// received.
    static constexpr int kFriendsLifeRequests = 1;
    static constexpr int kFriendsLivesReceived = 2;

    static constexpr int kTimerLabelTag = 400;
    static constexpr int kTutorialTag = 401;
    static constexpr int kSwipeSurfaceTag = 402;

    static constexpr int kBarZOrder = 2;
    static constexpr int kLabelZOrder = 5;
    static constexpr int kTopMenuZOrder = 10;
    static constexpr int kPagesZOrder = 10;
    static constexpr int kSwipeSurfaceZOrder = 11;
    static constexpr int kShopZOrder = 30;
    static constexpr int kTutorialZOrder = 99999;

    /// Settings keys: the tutorials have been shown.
    static constexpr const char* kFirstTutorialKey = "is_first_stage_tutorial_shown";
    static constexpr const char* kSecondTutorialKey = "is_second_stage_tutorial_shown";
    static constexpr const char* kLivesRefreshKey = "updateLivesLabel";

    KXZStages() = default;
    ~KXZStages() override;

private:
    // The screen's sections, in the order they are built.
    void loadAtlases();
    /// The star panel and the top and bottom bars.
    void addBars();
    /// One menu: back and the shop's two ways in on the top bar, the friends' two pages on the
    /// bottom bar.
    void addTopMenu();
    /// The total stars on their panel and the balances on the top bar.
    void addBalances();
    /// The time to the next life under the top bar, while lives are below the maximum.
    void addLivesCountdown();
    void addFocusOrder();
    /// Page Up / Page Down, and the arrows from a stage card, turn the pages.
    void addPageKeys();
    engine::MenuItem* topButton(int tag) const;

    engine::Vec2 dotPosition(int page) const;
    engine::Vec2 pointerPosition(int page) const;
    void turnToPage(int page);
    /// Replaces the scene with `screen`, once: every way out is shut first, so a second touch
    /// in the same frame cannot build a second scene.
    void leaveFor(const char* screen, int form = 0);
    /// The popup's unlock: the remembered stage for its price in diamonds, when they still
    /// suffice.
    void unlockStage();
    void addTutorialOverlay(engine::RefPtr<engine::Node> overlay);

    quill::ScreenFrame frame_;
    quill::FocusOrder focus_;
    int currentPage_ = 0;
    int stageToUnlock_ = 0;
    int starsNeeded_ = 0;
    bool secondTutorialShown_ = false;
    bool tutorialShowing_ = false;
    bool leaving_ = false;

    engine::Node* swipeSurface_ = nullptr;
    engine::Node* pages_ = nullptr;
    engine::Menu* stageMenu_ = nullptr;
    engine::Menu* topMenu_ = nullptr;
    engine::MenuItem* livesButton_ = nullptr;
    engine::Sprite* starPanel_ = nullptr;
    engine::Sprite* upperBar_ = nullptr;
    engine::Sprite* lowerBar_ = nullptr;
    quill::BalanceBar balances_;
    engine::Label* timerLabel_ = nullptr;
    engine::Sprite* timerBackground_ = nullptr;
    std::vector<engine::Sprite*> dots_;
    engine::Sprite* pagePointer_ = nullptr;
    /// One per stage, on its card only while the stage is locked.
    std::vector<engine::RefPtr<engine::Sprite>> lockIcons_;
    quill::PopupHost popups_{this, kShopZOrder};
    engine::Node* tutorialOverlay_ = nullptr;
    engine::RefPtr<GestureRecognizer> recognizer_;
};
