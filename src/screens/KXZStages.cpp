#include "screens/KXZStages.h"

#include <algorithm>
#include <string>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/KeyboardFocus.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/action/MoveTo.h"
#include "engine/backend/InputEvent.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/service/SettingsStore.h"
#include "screens/UnlockPopup.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr int kMaxLives = KXZSessionController::kMaxLives;
// Where the pieces sit, as shares of the visible area.
constexpr quill::Anchor kStarPanelAt{0.5f, 0.8f};
constexpr float kDiamondButtonX = 0.18f;
constexpr float kDiamondsX = 0.29f;
constexpr float kCoinButtonX = 0.41f;
constexpr float kCoinsX = 0.55f;
// The back button's corner, in from the top-left corner; the lives count's left edge, in from
// the right edge.
constexpr engine::Vec2 kBackInset{27, 20};
constexpr float kLivesInset = 80;

engine::SettingsStore& settings() {
    return *engine::SettingsStore::getInstance();
}

}  // namespace

engine::RefPtr<engine::Scene> KXZStages::createScene() {
    return quill::sceneOf<KXZStages>(quill::screen::kStageSelection);
}

engine::RefPtr<KXZStages> KXZStages::create() {
    return engine::createAndInit<KXZStages>();
}

// recognizer_ is still null if init() failed before addGestureRecognizer(), hence the test.
KXZStages::~KXZStages() {
    // The engine drops this layer's schedules, observers and listeners as it goes; the
    // recognizer's listener is the surface's, and the surface may outlive this layer.
    if (recognizer_) recognizer_->detachFromNode(swipeSurface_);
}

bool KXZStages::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackButton(this, [this] { backButtonPressed(); });
    // The top menu waits while the shop shows; a purchase changes the balances it shows.
    popups_.setShopHooks({[this] { topMenu_->setEnabled(false); },
                          [this](bool purchased) {
                              topMenu_->setEnabled(true);
                              if (purchased) updateLabels();
                          }});
    secondTutorialShown_ = false;
    tutorialShowing_ = false;
    KXZSessionController::sharedInstence()->addToScene(this);
    loadAtlases();
    frame_ = quill::ScreenFrame::visible();

    quill::addScreenBackground(*this, "stagesBackgrounds.png", frame_.origin, frame_.size);
    addBars();
    addTopMenu();
    addBalances();
    currentPage_ = 0;
    addStages();
    addGestureRecognizer();
    addPagination();
    if (KXDBController::sharedInstence()->getUserLives() < kMaxLives) addLivesCountdown();
    addFocusOrder();
    addPageKeys();

    KXSoundController::getSharedInstance()->playMainTheme();
    showFirstTutorial();
    return true;
}

void KXZStages::loadAtlases() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Stages.plist", "Stages.png");
    frames->addSpriteFramesWithFile(UnlockPopup::kAtlas, "UnlockPopup.png");
    frames->addSpriteFramesWithFile("StageIcon1.plist", "StageIcon1.png");
    // The last stages' cards come with the expansion file, which may not be there.
    if (engine::FileUtils::getInstance()->isFileExist("StageIcon2.png"))
        frames->addSpriteFramesWithFile("StageIcon2.plist", "StageIcon2.png");
}

void KXZStages::addBars() {
    starPanel_ =
        quill::addFrameSprite(*this, "starBackground.png", frame_.at(kStarPanelAt), kBarZOrder);
    const float lowerBarHeight = quill::frameSize("stage_lower_bar.png").height;
    lowerBar_ =
        quill::addFrameSprite(*this, "stage_lower_bar.png",
                              {frame_.centreX(), frame_.origin.y + lowerBarHeight / 2}, kBarZOrder);
    const float upperBarHeight = quill::frameSize("stage_upper_bar.png").height;
    upperBar_ =
        quill::addFrameSprite(*this, "stage_upper_bar.png",
                              {frame_.centreX(), frame_.top() - upperBarHeight / 2}, kBarZOrder);
}

void KXZStages::addTopMenu() {
    auto button = [this](const char* frame, int tag) {
        return quill::frameButton(frame, kTopTagBase + tag,
                                  [this, tag](engine::MenuItem*) { OnHomeButtonClick(tag); });
    };
    // The top bar: back in its corner, the shop's two ways in on the bar.
    auto back = button("backButton.png", kBackTag);
    back->setPosition(frame_.topLeft(back->getContentSize(), kBackInset));
    auto diamond = button("upperDiamond.png", kDiamondTag);
    diamond->setPosition(frame_.x(kDiamondButtonX), upperBar_->getPositionY());
    auto coin = button("upperCoin.png", kCoinTag);
    coin->setPosition(frame_.x(kCoinButtonX), upperBar_->getPositionY());

    // The bottom bar: the friends' two pages, standing on it at either end.
    const float barTop = frame_.origin.y + lowerBar_->getContentSize().height;
    auto mailbox = button("mailboxButton.png", kMailboxTag);
    mailbox->setScale(1.5f);
    const engine::Size mailboxSize = mailbox->getBoundingBox().size;
    mailbox->setPosition(frame_.right() - mailboxSize.width, barTop + mailboxSize.height / 2);
    auto lives = button("livesButton.png", kLivesTag);
    const engine::Size livesSize = lives->getContentSize();
    lives->setPosition(frame_.origin.x + livesSize.width, barTop + livesSize.height / 2);
    livesButton_ = lives.get();

    auto menu = engine::Menu::create(back, mailbox, lives, coin, diamond);
    addChild(menu.get(), kTopMenuZOrder);
    topMenu_ = menu.get();
}

engine::MenuItem* KXZStages::topButton(int tag) const {
    return dynamic_cast<engine::MenuItem*>(topMenu_->getChildByTag(kTopTagBase + tag));
}

void KXZStages::addBalances() {
    auto* db = KXDBController::sharedInstence();
    quill::addHouseLabel(*this, quill::formatted("%d", db->getUserStars()), {35},
                         {starPanel_->getPositionX(), starPanel_->getPositionY() - 5},
                         kLabelZOrder);
    // The lives across from the back button, the coins and diamonds beside their buttons.
    const float livesY = topButton(kBackTag)->getPositionY() - 5;
    const float walletY = livesY + 5;
    balances_.add(*this,
                  {{{frame_.x(kDiamondsX), walletY}, 30},
                   {{frame_.x(kCoinsX), walletY}, 30},
                   {{frame_.right() - kLivesInset, livesY}, 35, {0, 0.5f}}},
                  kLabelZOrder);
}

void KXZStages::addLivesCountdown() {
    // Under the top bar's right end.
    auto timer = engine::Sprite::createWithSpriteFrameName("timerBackground.png");
    const engine::Size timerSize = timer->getContentSize();
    const float upperBarBottom = upperBar_->getPositionY() - upperBar_->getContentSize().height / 2;
    timer->setPosition(frame_.right() - timerSize.width / 2, upperBarBottom - timerSize.height / 2);
    addChild(timer.get(), kLabelZOrder);
    timerBackground_ = timer.get();
    timerLabel_ = quill::addHouseLabel(
        *this, "00:00", {30}, {timer->getPositionX(), upperBarBottom - timerSize.height + 15},
        kLabelZOrder);
    timerLabel_->setTag(kTimerLabelTag);
    schedule([this](float dt) { updateLivesLabel(dt); }, kLivesRefreshKey, 1.0f);
}

void KXZStages::addFocusOrder() {
    // As a player reads the screen: the top bar, the stage cards, the bottom bar.
    for (int tag : {kBackTag, kDiamondTag, kCoinTag}) focus_.add(topButton(tag));
    for (int i = 0; i < kStageCount; ++i)
        focus_.add(dynamic_cast<engine::MenuItem*>(stageMenu_->getChildByTag(kStageTagBase + i)));
    for (int tag : {kLivesTag, kMailboxTag}) focus_.add(topButton(tag));
}

void KXZStages::addPageKeys() {
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int code, engine::Event* event) {
        if (leaving_ || tutorialShowing_ || isUnlockPopupShowing() || isShopShowing()) return;
        using namespace engine;
        auto* focus = quill::KeyboardFocus::get();
        engine::MenuItem* focused = focus ? focus->focused() : nullptr;
        const bool onCard = !focused || focused->getParent() == stageMenu_;
        // The arrows turn the pages from a stage card; elsewhere they move the focus.
        int gesture = -1;
        if (code == kKeyCodePageDown || (onCard && code == kKeyCodeRight)) gesture = 1;
        if (code == kKeyCodePageUp || (onCard && code == kKeyCodeLeft)) gesture = 2;
        if (gesture < 0) return;
        event->stopPropagation();
        didRecognizeGesture(gesture);
        quill::KeyboardFocus::moveTo(dynamic_cast<engine::MenuItem*>(
            stageMenu_->getChildByTag(kStageTagBase + currentPage_)));
        if (focus && !tutorialShowing_) focus->getRing()->setVisible(true);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
}

void KXZStages::addStages() {
    auto* db = KXDBController::sharedInstence();
    auto container = engine::Layer::create();
    addChild(container.get(), kPagesZOrder);
    pages_ = container.get();

    std::vector<engine::RefPtr<engine::MenuItem>> tiles;
    lockIcons_.clear();
    for (int i = 0; i < kStageCount; ++i) {
        auto tile = engine::MenuItemSprite::createWithFrameName(
            quill::formatted("stageIcon_%d.png", i + 1),
            [this, i](engine::MenuItem*) { mapIconAtion(i); });
        tile->setTag(kStageTagBase + i);
        // Only the page shown can be reached, so the keyboard starts on the stage shown.
        tile->setMainAction(true);
        tile->setPosition(frame_.centreX() + static_cast<float>(i) * frame_.size.width,
                          frame_.centreY());
        auto lock = engine::Sprite::createWithSpriteFrameName("stageLockIcon.png");
        const engine::Size tileSize = tile->getContentSize();
        lock->setPosition(tileSize.width / 2, tileSize.height / 2);
        if (db->getStageStatus(i) == 0) tile->addChild(lock.get());
        lockIcons_.push_back(lock);
        tiles.push_back(tile);
    }
    auto menu = engine::Menu::createWithArray(tiles);
    pages_->addChild(menu.get(), 1);
    stageMenu_ = menu.get();
}

void KXZStages::addGestureRecognizer() {
    // The recognizer listens on a surface drawn over the stage cards, not on the background
    // under them: the cards' menu takes every touch that starts on a card, and a player swipes
    // on the card. A swipe then takes the touch from the card (didRecognizeGesture).
    auto surface = engine::Node::create();
    addChild(surface.get(), kSwipeSurfaceZOrder, kSwipeSurfaceTag);
    swipeSurface_ = surface.get();

    recognizer_ = GestureRecognizer::create();
    recognizer_->setTouchRect(frame_.origin, frame_.size.width, frame_.size.height);
    recognizer_->addTouchListenersToNode(swipeSurface_);
    recognizer_->setDelegate(this);
}

void KXZStages::addPagination() {
    dots_.clear();
    for (int i = 0; i < kStageCount; ++i)
        dots_.push_back(
            quill::addFrameSprite(*this, "stagePointer.png", dotPosition(i), i == 0 ? 1 : 2));
    pagePointer_ =
        quill::addFrameSprite(*this, "stagePointerIndicator.png", pointerPosition(currentPage_), 3);
}

engine::Vec2 KXZStages::dotPosition(int page) const {
    const float dot = quill::frameSize("stagePointer.png").width;
    // The row of seven dots and six gaps is centred, so the first dot's centre is half a dot
    // in from the row's left edge.
    const float row = kStageCount * dot + (kStageCount - 1) * kDotGap;
    const float firstX = frame_.centreX() - row / 2 + dot / 2;
    // Halfway between the screen's bottom and the cards' bottom.
    const float cardHeight = quill::frameSize("stageIcon_1.png").height;
    return {firstX + static_cast<float>(page) * (dot + kDotGap),
            frame_.origin.y + (frame_.size.height / 2 - cardHeight / 2) / 2};
}

engine::Vec2 KXZStages::pointerPosition(int page) const {
    const engine::Vec2 dot = dotPosition(page);
    return {dot.x, dot.y + quill::frameSize("stagePointer.png").height / 2 +
                       quill::frameSize("stagePointerIndicator.png").height / 2 + 5};
}

void KXZStages::turnToPage(int page) {
    currentPage_ = page;
    // To the page's own stop from wherever the pages are: a swipe during a turn must not add
    // its step to a turn half done and leave the pages between two stops.
    pages_->stopAllActions();
    pages_->runAction(engine::MoveTo::create(kPageTurnSeconds,
                                             {-static_cast<float>(page) * frame_.size.width, 0}));
}

void KXZStages::didRecognizeGesture(int code) {
    // A swipe is no touch on the card it started on.
    if (code != 0)
        engine::Director::getInstance()->getEventDispatcher()->cancelTouchForOthers(nullptr);
    if (isUnlockPopupShowing() || isShopShowing()) return;
    switch (code) {
        case 1:
            if (tutorialShowing_) break;
            if (currentPage_ < kStageCount - 1) {
                turnToPage(currentPage_ + 1);
                if (KXDBController::sharedInstence()->getStageStatus(currentPage_) == 0)
                    showSecondTutorial();
            }
            break;
        case 2:
            if (tutorialShowing_) break;
            if (currentPage_ > 0) turnToPage(currentPage_ - 1);
            break;
        case 0:
            removeTutorial();
            break;
        default:
            break;
    }
    pagePointer_->setPosition(pointerPosition(currentPage_));
}

int KXZStages::starsNeeded(int stage) {
    return quill::Ledger::stageStars(stage);
}

void KXZStages::mapIconAtion(int stage) {
    if (tutorialShowing_ || isUnlockPopupShowing() || isShopShowing() || leaving_) return;
    KXSoundController::getSharedInstance()->playTapSound();
    const int stars = starsNeeded(stage);
    if (KXDBController::sharedInstence()->getStageStatus(stage) != 0) {
        KXZSessionController::sharedInstence()->setCurrentStage(stage);
        leaveFor(quill::screen::kLevelMap);
        return;
    }
    // Stars open stages by themselves at a level's end; here they are only shown.
    stageToUnlock_ = stage;
    starsNeeded_ = stars;
    presentUnlockPopup(stars);
}

// Handles all five buttons of the top menu, not just the back button. The mailbox and the lives
// button open the same friends screen in different forms.
void KXZStages::OnHomeButtonClick(int tag) {
    if (leaving_) return;
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kBackTag:
            sound->playBackSound();
            leaveFor(quill::screen::kMainMenu);
            break;
        case kMailboxTag:
            sound->playTapSound();
            leaveFor(quill::screen::kFriends, kFriendsLifeRequests);
            break;
        case kLivesTag:
            sound->playTapSound();
            leaveFor(quill::screen::kFriends, kFriendsLivesReceived);
            break;
        case kDiamondTag:
        case kCoinTag:
            presentShopLayer();
            break;
        default:
            break;
    }
}

// The flag and the disabled menus make the first exit final: a second tap, or the back key pressed
// during the change, finds leaving_ set and does nothing. removeTutorial() respects the flag as
// well.
void KXZStages::leaveFor(const char* screen, int form) {
    if (leaving_) return;
    leaving_ = true;
    topMenu_->setEnabled(false);
    stageMenu_->setEnabled(false);
    quill::Navigation::open(screen, form);
}

void KXZStages::updateLivesLabel(float) {
    const int lives = KXDBController::sharedInstence()->getUserLives();
    if (lives >= kMaxLives) {
        unschedule(kLivesRefreshKey);
        if (timerLabel_) timerLabel_->removeFromParentAndCleanup(true);
        if (timerBackground_) timerBackground_->removeFromParentAndCleanup(true);
        timerLabel_ = nullptr;
        timerBackground_ = nullptr;
    } else if (timerLabel_) {
        // The refill reads a period past due just before it hands out the life; that second
        // shows as no time left, not as a negative one.
        const int seconds = std::max(KXZSessionController::sharedInstence()->getRemainingTime(), 0);
        timerLabel_->setString(quill::formatted("%02d:%02d", seconds / 60, seconds % 60));
    }
    balances_.refreshLives();
}

void KXZStages::updateLabels() {
    balances_.refreshWallet();
}

void KXZStages::presentUnlockPopup(int stars) {
    popups_.showStageForm(stars, [this] { unlockStage(); });
}

void KXZStages::unlockStage() {
    // The ledger checks again: the popup offered what the diamonds bought when it was built.
    if (!quill::Ledger::unlockStage(stageToUnlock_)) return;
    lockIcons_[static_cast<std::size_t>(stageToUnlock_)]->removeFromParent();
    updateLabels();
    quill::confirmStageUnlocked(stageToUnlock_);
    KXSocialAPIController::getSharedInstance()->updateDataOnParse();
    // The player touches the stage again to open its map.
}

// Both tutorials go through here, so one removeTutorial() can undo either. tutorialShowing_ stops
// swipes and card touches in the handlers, in addition to the disabled menus.
void KXZStages::addTutorialOverlay(engine::RefPtr<engine::Node> overlay) {
    tutorialShowing_ = true;
    // The cards too: the tap that closes the veil must not also touch the card under it.
    topMenu_->setEnabled(false);
    stageMenu_->setEnabled(false);
    overlay->setTag(kTutorialTag);
    addChild(overlay.get(), kTutorialZOrder);
    tutorialOverlay_ = overlay.get();
}

void KXZStages::showFirstTutorial() {
    if (tutorialOverlay_) tutorialOverlay_->removeFromParentAndCleanup(true);
    tutorialOverlay_ = nullptr;
    if (settings().getBoolForKey(kFirstTutorialKey, false)) return;
    settings().setBoolForKey(kFirstTutorialKey, true);

    // The veil stops at the top of the lives button, so the two buttons it points at show.
    const float bottom = livesButton_->getPositionY() + livesButton_->getContentSize().height / 2;
    const float height = frame_.top() - bottom;
    auto veil = engine::ColorLayer::create({0, 0, 0, 128}, frame_.size.width, height);
    veil->setPosition(frame_.origin.x, bottom);
    const engine::Size lives = quill::frameSize("tutorial3.png");
    quill::addFrameSprite(*veil, "tutorial3.png", {lives.width / 2, lives.height / 2}, 0);
    const engine::Size mailbox = quill::frameSize("tutorial4.png");
    quill::addFrameSprite(*veil, "tutorial4.png",
                          {frame_.size.width - mailbox.width / 2, mailbox.height / 2}, 0);
    addTutorialOverlay(veil);
}

void KXZStages::showSecondTutorial() {
    if (tutorialOverlay_) tutorialOverlay_->removeFromParentAndCleanup(true);
    tutorialOverlay_ = nullptr;
    if (secondTutorialShown_ || settings().getBoolForKey(kSecondTutorialKey, false)) return;
    settings().setBoolForKey(kSecondTutorialKey, true);
    secondTutorialShown_ = true;

    auto veil = engine::ColorLayer::create({0, 0, 0, 128}, frame_.size.width, frame_.size.height);
    veil->setPosition(frame_.origin);
    const engine::Size card = quill::frameSize("tutorial5.png");
    quill::addFrameSprite(*veil, "tutorial5.png", {card.width / 2, card.height / 2}, 0);
    addTutorialOverlay(veil);
}

// Also runs for a plain tap with no tutorial up. The null test covers that case, and enabling the
// menus again changes nothing when they were already on.
void KXZStages::removeTutorial() {
    if (tutorialOverlay_) tutorialOverlay_->removeFromParentAndCleanup(true);
    tutorialOverlay_ = nullptr;
    tutorialShowing_ = false;
    // A screen on its way out keeps its buttons shut.
    if (leaving_) return;
    topMenu_->setEnabled(true);
    stageMenu_->setEnabled(true);
}

void KXZStages::backButtonPressed() {
    if (isShopShowing()) {
        popups_.closeShop();
        return;
    }
    leaveFor(quill::screen::kMainMenu);
}
