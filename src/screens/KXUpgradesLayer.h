#pragma once

#include <string>
#include <vector>

#include "app/Ledger.h"
#include "app/ScreenScene.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/GestureRecognizer.h"
#include "screens/KXUpgradeRefill.h"
#include "screens/PopupHost.h"

/// Where the player spends outside a level, in one scrolling list: "Boost Ups", the bomb,
/// time freezer and word booster, bought one unit at a time for 10 diamonds and shown with the
/// units owned; and "Upgrades", the four renewing powerups, each upgrade taking 1.5 s off the
/// powerup's renew time for a coin price that rises with each (KXDBHelper), shown as a
/// five-square bar and the next price ("0" once fully upgraded, when the row takes no touch).
/// Too few diamonds or coins open the unlock popup's purchase form, whose shop button opens the
/// shop. Every purchase is one progress unit: what is paid and what it buys are kept together.
/// A two-step tutorial veils the screen on the first visit. Back leads to the main menu.
///
///     quill::Navigation::open(KXZSignin::kUpgradesScreen);
class KXUpgradesLayer : public engine::Layer, public GestureDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXUpgradesLayer> create();

    bool init() override;

    /// Background, back button, and the scrolling list of sections and rows.
    void addUpgradesItems();
    /// For the keyboard: the rows top to bottom, then back.
    const quill::FocusOrder& getFocusOrder() const { return focus_; }
    /// A row (kBombTag ... kScissorTag) or the back button (kBackTag).
    void upgradeMenuCallback(int tag);

    /// The unlock popup's purchase form for `amount` diamonds (UnlockPopup::kDiamondsKind) or
    /// coins (kCoinsKind), whose shop button opens the shop in its place; nothing while the
    /// popup or the shop shows.
    void presentUnlockPopup(int amount, int kind) { popups_.showPurchaseForm(amount, kind); }
    /// The shop over the screen (z-order kShopZOrder); nothing while it shows.
    void presentShopLayer() { popups_.showShop(); }

    /// The tutorial's: both menus shut, and a recognizer on the background for its taps.
    void dissableEverything();
    void enableEverything();
    void addGestureRecognizer();
    /// The tutorial step of the step counter: 0 and 1 show their veils (once ever each), 2 and
    /// later end it.
    void showTutorial();
    /// A tap moves the tutorial on a step; swipes do nothing.
    void didRecognizeGesture(int code) override;

    /// Observer of "BACK": closes the shop if it shows, else leaves for the main menu.
    void backButtonPressed();

    /// What a diamond row of `type` says of `count` owned units: the singular for exactly one,
    /// the plural otherwise ("You have 0 boms", "You have 1 bomb", "You have 2 boms").
    static std::string ownedText(int type, int count);

    engine::Menu* getItemsMenu() const { return itemsMenu_; }
    engine::Menu* getBackMenu() const { return backMenu_; }
    engine::ScrollView* getScrollView() const { return scrollView_; }
    /// The line under the top that says what the screen is for, and the coins and diamonds.
    engine::Label* getExplanation() const { return explanation_; }
    engine::Label* getBalance() const { return balance_; }
    /// "More below", shown while the list has rows below the view.
    engine::Node* getScrollHint() const { return scrollHint_; }
    /// The balance line's text for `coins` and `diamonds`.
    static std::string balanceText(int coins, int diamonds);
    /// Bomb, time freezer, word booster.
    const std::vector<engine::Label*>& getCountLabels() const { return countLabels_; }
    /// Autofill, water, hammer, scissor, for the bars and the cost labels.
    const std::vector<KXUpgradeRefill*>& getProgressBars() const { return progressBars_; }
    const std::vector<engine::Label*>& getCostLabels() const { return costLabels_; }
    bool isUnlockPopupShowing() const { return popups_.isPopupShowing(); }
    bool isShopShowing() const { return popups_.isShopShowing(); }
    quill::PopupHost& popups() { return popups_; }
    bool isTutorialShowing() const { return upperVeil_ != nullptr || lowerVeil_ != nullptr; }
    bool hasGestureRecognizer() const { return recognizer_ != nullptr; }
    bool areUpgradesChanged() const { return upgradesChanged_; }
    int getTutorialStep() const { return tutorialStep_; }

    static constexpr int kBombTag = 0;
    static constexpr int kFreezeTag = 1;
    static constexpr int kBoosterTag = 2;
    static constexpr int kAutofillTag = 3;
    static constexpr int kWaterTag = 4;
    static constexpr int kHammerTag = 5;
    static constexpr int kScissorTag = 6;
    static constexpr int kBackTag = 7;
    /// What one unit of a diamond row costs.
    static constexpr int kUnitPrice = quill::Ledger::kUnitPrice;
    /// What one upgrade takes off a renewing powerup's renew time.
    static constexpr float kRenewTimeSaved = quill::Ledger::kRenewTimeSaved;

    static constexpr int kBackgroundZOrder = -10;
    static constexpr int kScrollZOrder = 20;
    static constexpr int kBackMenuZOrder = 30;
    static constexpr int kItemsMenuZOrder = -5;
    static constexpr int kShopZOrder = 9999;
    static constexpr int kTutorialZOrder = 99999;

    /// Settings keys: the tutorial's steps have been shown.
    static constexpr const char* kFirstTutorialKey = "is_upgrade_tutorial1_shown";
    static constexpr const char* kSecondTutorialKey = "is_upgrade_tutorial2_shown";

    KXUpgradesLayer() = default;
    ~KXUpgradesLayer() override;

private:
    /// The back button, centred at the bottom in a menu of its own.
    void addBackButton();
    /// What the screen is for and the balance, under the top; returns its lower edge.
    float addHeader();
    void refreshBalance();
    /// Makes the list's container as tall as its rows, from its top to `lowest` (the lowest
    /// edge laid out), so the last row scrolls clear of the back button; the top shows first.
    void fitList(engine::Node& container, float lowest);
    void addScrollHint();
    void updateScrollHint();
    /// The scroll view over everything above the back button; returns the container it
    /// scrolls, which the sections and rows go into.
    engine::Node& addScrollingList();
    void keepIcon(int type, engine::Sprite* icon);
    void buyUnit(std::size_t row);
    void buyUpgrade(std::size_t row);
    void leave();
    void removeVeils();
    /// A veil across the window from `bottom` to `top` (window coordinates), over the screen.
    engine::ColorLayer* addVeil(float bottom, float top);
    /// The node's bounding box in window coordinates.
    static engine::Rect worldBox(const engine::Node* node);

    quill::ScreenFrame frame_;
    quill::FocusOrder focus_;
    std::vector<KXUpgradeRefill*> progressBars_;
    std::vector<engine::Label*> countLabels_;
    std::vector<engine::Label*> costLabels_;
    engine::Menu* itemsMenu_ = nullptr;
    engine::Menu* backMenu_ = nullptr;
    engine::MenuItem* backItem_ = nullptr;
    quill::PopupHost popups_{this, kShopZOrder};
    engine::Node* upperVeil_ = nullptr;
    engine::Node* lowerVeil_ = nullptr;
    bool upgradesChanged_ = false;
    bool leaving_ = false;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Label* explanation_ = nullptr;
    engine::Label* balance_ = nullptr;
    engine::Node* scrollHint_ = nullptr;
    float listTop_ = 0;  // the scroll view's top edge
    engine::Sprite* bombIcon_ = nullptr;
    engine::Sprite* boosterIcon_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* autofillIcon_ = nullptr;
    // Listens on the background while the tutorial runs; held as long as that listener is
    // registered, so no touch reaches a recognizer that is gone.
    engine::RefPtr<GestureRecognizer> recognizer_;
    int tutorialStep_ = 0;
};
