#include "screens/KXZSignin.h"

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/service/Platform.h"
#include "engine/service/SettingsStore.h"

namespace {

// Between the play button's bottom edge and the sign-in button's top edge.
constexpr float kSignInGap = 40;
// Where the pieces sit, as shares of the visible area: the logo's top edge, the characters'
// bottom edge (and their centre across), the play button, and the row of the settings and shop
// buttons.
constexpr float kLogoTopY = 0.95f;
constexpr quill::Anchor kCharactersAt{0.47f, 0.1f};
constexpr quill::Anchor kPlayAt{0.5f, 0.23f};
constexpr float kCornerButtonsY = 0.1f;

KXSocialAPIController* social() {
    return KXSocialAPIController::getSharedInstance();
}

}  // namespace

engine::RefPtr<engine::Scene> KXZSignin::createScene() {
    return quill::sceneOf<KXZSignin>(quill::screen::kMainMenu);
}

engine::RefPtr<KXZSignin> KXZSignin::create() {
    return engine::createAndInit<KXZSignin>();
}

// Cuts the ties that would outlive this layer: the notification observer, the host's delegate
// pointer, the spinner and the touch listener. Both recognizer and background are null-safe here,
// as the recognizer exists only while the card is up, and then background_ is set.
KXZSignin::~KXZSignin() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // Only its own requests: another screen's may be out.
    if (social()->getDelegate() == this) social()->nullifyDelegate();
    // The reply will reach nobody now, so nothing else would take the spinner away.
    if (awaitingHost_) social()->removePorgress();
    // A touch that began on the card may still end after this screen is gone.
    if (tutorialRecognizer_) tutorialRecognizer_->detachFromNode(background_);
}

bool KXZSignin::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackButton(this, [this] { backButtonPressed(); });
    // The press that opened the shop shut the menu; it opens again when the shop goes.
    popups_.setShopHooks({nullptr, [this](bool) { mainMenu_->setEnabled(true); }});

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("MainMenu.plist");
    settingsLayer_ = nullptr;
    frame_ = quill::ScreenFrame::visible();

    addMainScreenItems();

    // Lives refilled while the game was closed come back as soon as the player is home.
    auto* session = KXZSessionController::sharedInstence();
    session->addToScene(this);
    session->startUpdatingLives();
    KXSoundController::getSharedInstance()->playMainTheme();
    showFirstTutorial();
    // Back from a screen the settings panel opened: the panel again, as the player left it.
    if (quill::Navigation::openingForm() == quill::screen::kMainMenuWithSettings &&
        !tutorialOverlay_) {
        mainMenu_->setEnabled(false);
        showSettings();
    }
    return true;
}

void KXZSignin::addMainScreenItems() {
    background_ =
        quill::addScreenBackground(*this, "mainMenuBackground.png", frame_.origin, frame_.size);

    const float logoHeight = quill::frameSize("gameLogo.png").height;
    quill::addFrameSprite(*this, "gameLogo.png",
                          {frame_.centreX(), frame_.y(kLogoTopY) - logoHeight / 2});

    auto characters = engine::Sprite::create("mainMenuCharacters.png");
    characters->setPosition(frame_.x(kCharactersAt.x),
                            frame_.y(kCharactersAt.y) + characters->getContentSize().height / 2);
    addChild(characters.get());

    auto onItem = [this](engine::MenuItem* item) { mainMenuCallBack(item->getTag()); };
    auto settings = quill::frameButton("settingButton.png", kSettingsTag, onItem);
    settings->setPosition(frame_.origin.x + settings->getContentSize().width,
                          frame_.y(kCornerButtonsY));

    auto play = quill::frameButton("mainMenuPlayeButton.png", kPlayTag, onItem);
    play->setPosition(frame_.at(kPlayAt));
    play->setMainAction(true);

    auto signIn = quill::frameButton("facbookButton.png", kSignInTag, onItem);
    const float playBottom = play->getPositionY() - play->getContentSize().height / 2;
    signIn->setPosition(frame_.centreX(),
                        playBottom - kSignInGap - signIn->getContentSize().height / 2);
    signIn->setVisible(!social()->isUserLoggedIn());
    signInButton_ = signIn.get();

    auto shop = quill::frameButton("shopButton.png", kShopTag, onItem);
    shop->setPosition(frame_.right() - shop->getContentSize().width, frame_.y(kCornerButtonsY));

    auto menu = engine::Menu::create(settings, signIn, play, shop);
    addChild(menu.get());
    mainMenu_ = menu.get();
}

void KXZSignin::mainMenuCallBack(int tag) {
    // One press at a time: a second tap before the scene changes must not start it again.
    mainMenu_->setEnabled(false);
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kPlayTag:
            sound->playTapSound();
            quill::Navigation::open(quill::screen::kStageSelection);
            break;
        case kSignInTag:
            sound->playTapSound();
            // Set before the request goes out, so that a reply delivered inside facebookSign()
            // clears it last and does not leave it stuck at true.
            awaitingHost_ = true;
            social()->showProgress();
            social()->facebookSign(this);
            break;
        case kSettingsTag:
            addSettings();
            break;
        case kShopTag:
            presentShopLayer();
            break;
        default:
            break;
    }
}

void KXZSignin::showFirstTutorial() {
    auto* settings = engine::SettingsStore::getInstance();
    if (settings->getBoolForKey(kTutorialKey, false)) return;
    mainMenu_->setEnabled(false);
    settings->setBoolForKey(kTutorialKey, true);

    tutorialRecognizer_ = GestureRecognizer::create();
    tutorialRecognizer_->setTouchRect(frame_.origin, frame_.size.width, frame_.size.height);
    tutorialRecognizer_->addTouchListenersToNode(background_);
    tutorialRecognizer_->setDelegate(this);

    auto veil = engine::ColorLayer::create({0, 0, 0, 128}, frame_.size.width, frame_.size.height);
    veil->setPosition(frame_.origin);
    auto card = engine::Sprite::createWithSpriteFrameName("mainPopup.png");
    card->setPosition(frame_.size.width / 2, frame_.size.height / 2);
    veil->addChild(card.get(), 5);
    addChild(veil.get(), kTutorialZOrder);
    tutorialOverlay_ = veil.get();
}

// Only code 0, the tap, dismisses the card; other gestures leave it up. The null test makes the
// call harmless once the overlay is gone.
void KXZSignin::didRecognizeGesture(int code) {
    if (code != 0 || !tutorialOverlay_) return;
    mainMenu_->setEnabled(true);
    // This is the whole veil with the popup on it. The member is cleared before the node is
    // removed, as removal may destroy it and isTutorialShowing() reads the member.
    engine::Node* card = tutorialOverlay_;
    tutorialOverlay_ = nullptr;
    card->removeAllChildrenWithCleanup(true);
    card->removeFromParentAndCleanup(true);
    // The card was all it listened for. Its listener holds it through this call, so letting it
    // go here is safe.
    tutorialRecognizer_->detachFromNode(background_);
    tutorialRecognizer_ = nullptr;
}

void KXZSignin::addSettings() {
    mainMenu_->setEnabled(false);
    KXSoundController::getSharedInstance()->playTapSound();
    showSettings();
}

void KXZSignin::showSettings() {
    if (!settingsLayer_) {
        auto layer = KXSettingLayer::create();
        if (!layer) {
            mainMenu_->setEnabled(true);
            return;
        }
        const engine::Size size = layer->getContentSize();
        layer->setPosition(frame_.origin.x - size.width,
                           frame_.origin.y + (frame_.size.height - size.height) / 2);
        addChild(layer.get());
        layer->setDelegate(this);
        settingsLayer_ = layer.get();
    }
    settingsLayer_->presentSettings();
}

void KXZSignin::presentShopLayer() {
    // The press shut the menu; with no shop to show it opens again.
    if (!popups_.showShop()) mainMenu_->setEnabled(true);
}

// Clears the waiting state on success and failure alike, and only then looks at the result. After
// a failure the sign-in button is still there to try again.
void KXZSignin::onfacebookSignedIn(bool success, const char*, const char*, const char*, const char*,
                                   const char*) {
    awaitingHost_ = false;
    mainMenu_->setEnabled(true);
    social()->removePorgress();
    if (!success) return;
    signInButton_->setEnabled(false);
    signInButton_->setVisible(false);
    if (settingsLayer_) settingsLayer_->updateStatus();
}

void KXZSignin::onfacebookSignOut(bool success) {
    awaitingHost_ = false;
    mainMenu_->setEnabled(true);
    social()->removePorgress();
    if (!success) return;
    signInButton_->setEnabled(true);
    signInButton_->setVisible(true);
    if (settingsLayer_) settingsLayer_->updateStatus();
}

void KXZSignin::facebookDidSignout() {
    // The panel re-enabled the menu as it went; it stays shut until the host replies.
    mainMenu_->setEnabled(false);
    awaitingHost_ = true;
    social()->showProgress();
    social()->facebookSignout(this);
}

void KXZSignin::upgradButtonPressed() {
    quill::Navigation::open(kUpgradesScreen);
}

// The settings panel's callback, not to be confused with backButtonPressed(), which differs only
// by a capital and answers "BACK".
void KXZSignin::backbuttonPressed() {
    mainMenu_->setEnabled(true);
}

void KXZSignin::backButtonPressed() {
    if (isShopShowing()) {
        popups_.closeShop();
        return;
    }
    if (settingsLayer_ && settingsLayer_->isSetting()) {
        settingsLayer_->removeSettings();
        return;
    }
    engine::Platform::endApplication();
}
