#include "screens/KXSettingLayer.h"

#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "engine/action/CallFunc.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Label.h"
#include "engine/service/SettingsStore.h"
#include "screens/KXSettingDelegate.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kTitleFont = "QuillFont_2.TTF";
constexpr float kTitleSize = 30;

bool soundIsOn() {
    return engine::SettingsStore::getInstance()->getIntegerForKey(KXSoundController::kMusicKey,
                                                                  1) == 1;
}

}  // namespace

engine::RefPtr<KXSettingLayer> KXSettingLayer::create() {
    return engine::createAndInit<KXSettingLayer>();
}

bool KXSettingLayer::init() {
    if (!engine::Layer::init()) return false;
    presented_ = false;
    addSettingItems();
    // Off screen until presented, and hidden there, so nothing counts it as shown.
    setVisible(false);
    return true;
}

void KXSettingLayer::addSettingItems() {
    auto background = engine::Sprite::createWithSpriteFrameName("settingBackground.png");
    panelSize_ = background->getContentSize();
    const float w = panelSize_.width;
    const float h = panelSize_.height;
    const float cx = w / 2;
    background->setPosition(cx, h / 2);
    addChild(background.get());
    background_ = background.get();
    setContentSize(panelSize_);

    auto strip = engine::Sprite::createWithSpriteFrameName("settingLogobg.png");
    const engine::Size stripSize = strip->getContentSize();
    strip->setPosition(cx, h - stripSize.height / 2);
    addChild(strip.get());
    auto title = engine::Label::create("Settings", kTitleFont, kTitleSize);
    title->setPosition(stripSize.width / 2, stripSize.height / 2);
    strip->addChild(title.get());

    auto logo = engine::Sprite::createWithSpriteFrameName("settingLogo.png");
    logo->setPosition(cx, 0.9f * h - logo->getContentSize().height / 2);
    addChild(logo.get());

    auto onItem = [this](engine::MenuItem* item) { settingMenuCallback(item->getTag()); };
    auto button = [&](const char* frame, int tag, float y) {
        auto item = engine::MenuItemSprite::createWithFrameName(frame, onItem);
        item->setTag(tag);
        item->setPosition(cx, y * h);
        return item;
    };
    auto sound = button(kSoundOnFrame, kSoundTag, 0.64f);
    soundButton_ = sound.get();
    showSoundState(soundIsOn());
    auto upgrades = button("upgradesButton.png", kUpgradesTag, 0.55f);
    auto character = button("selectCharacterButton.png", kCharacterTag, 0.46f);
    auto about = button("aboutusButton.png", kAboutTag, 0.37f);
    auto tutorial = button("tutorialButton.png", kTutorialTag, 0.28f);
    auto signOut = button("fbSignoutButton.png", kSignOutTag, 0.19f);
    signOutButton_ = signOut.get();
    auto back = button("settingBackButton.png", kBackTag, 0.1f);

    auto menu = engine::Menu::create(sound, signOut, back, upgrades, character, about, tutorial);
    menu->setPosition(0, 0);
    addChild(menu.get());
    menu_ = menu.get();
    updateStatus();
}

void KXSettingLayer::presentSettings() {
    if (presented_) return;
    presented_ = true;
    if (!hasHome_) {
        home_ = getPosition();
        hasHome_ = true;
    }
    if (menu_) menu_->setEnabled(true);
    setVisible(true);
    stopAllActions();
    runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(kSlideInSeconds, {home_.x + panelSize_.width, home_.y})));
}

void KXSettingLayer::removeSettings() {
    // Back and sign-out stay touchable while the panel slides out; a second tap then must
    // neither tell the opener twice nor move the panel further.
    if (!presented_) return;
    presented_ = false;
    if (delegate_) delegate_->backbuttonPressed();
    stopAllActions();
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideOutSeconds, home_),
                                       engine::CallFunc::create([this] { setVisible(false); })));
}

void KXSettingLayer::updateStatus() {
    if (!signOutButton_) return;
    const bool signedIn = KXSocialAPIController::getSharedInstance()->isUserLoggedIn();
    signOutButton_->setEnabled(signedIn);
    signOutButton_->setVisible(signedIn);
}

void KXSettingLayer::settingMenuCallback(int tag) {
    // A panel on its way out takes no more orders.
    if (!presented_) return;
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kSoundTag:
            if (soundIsOn()) {
                sound->turnOffAllSounds();
                showSoundState(false);
            } else {
                sound->turnOnAllSounds();
                showSoundState(true);
            }
            break;
        case kSignOutTag:
            sound->playTapSound();
            if (!delegate_) break;
            removeSettings();
            delegate_->facebookDidSignout();
            break;
        case kBackTag:
            sound->playBackSound();
            removeSettings();
            break;
        case kUpgradesTag:
            sound->playTapSound();
            if (!delegate_) break;
            leave();
            delegate_->upgradButtonPressed();
            break;
        case kCharacterTag:
            sound->playTapSound();
            leave();
            removeSettings();
            quill::Navigation::open(quill::screen::kCharacterSelection);
            break;
        case kAboutTag:
            sound->playTapSound();
            leave();
            removeSettings();
            quill::Navigation::open(quill::screen::kAbout);
            break;
        case kTutorialTag:
            leave();
            quill::Navigation::open(quill::screen::kTutorial);
            break;
        default:
            break;
    }
}

void KXSettingLayer::leave() {
    // The next scene swaps in on the next frame; a second tap before that must not build
    // another.
    if (menu_) menu_->setEnabled(false);
}

void KXSettingLayer::showSoundState(bool on) {
    if (!soundButton_) return;
    const char* shown = on ? kSoundOnFrame : kSoundOffFrame;
    const char* pressed = on ? kSoundOffFrame : kSoundOnFrame;
    soundButton_->setNormalImage(engine::Sprite::createWithSpriteFrameName(shown).get());
    soundButton_->setSelectedImage(engine::Sprite::createWithSpriteFrameName(pressed).get());
}
