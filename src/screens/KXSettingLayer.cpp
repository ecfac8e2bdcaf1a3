#include "screens/KXSettingLayer.h"

#include <utility>
#include <vector>

#include "app/CoachSettings.h"
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "engine/action/CallFunc.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Label.h"
#include "engine/service/SettingsStore.h"
#include "game/CoachLayout.h"
#include "game/KeyboardLayout.h"
#include "screens/KXSettingDelegate.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kTitleFont = "QuillFont_2.TTF";
constexpr float kTitleSize = 30;
constexpr const char* kCaptionFont = KXSettingLayer::kTrayCaptionFont;
constexpr float kCaptionSize = 21;     // on a button the tray draws at kTrayButtonScale
constexpr float kCaptionPadding = 12;  // each side of a caption on its button
constexpr float kModeSize = 13;
constexpr float kModeRise = 10;  // the mode line's centre above the button's
// The tray's top goes this far up behind the board, past the board's soft lower edge, so
// nothing of the screen below shows between the two.
constexpr float kTrayTuck = 22;
// The column's buttons, top to bottom, as shares of the board's height; signed out, the six
// left share the same span evenly.
constexpr float kColumnTop = 0.64f;
constexpr float kColumnBottom = 0.1f;
constexpr float kTrayButtonGap = 6;
// The pack's tray buttons are drawn for three a row; four take a little less room each.
constexpr float kTrayButtonScale = 0.76f;

// With nothing stored the default of 1 applies, so sound starts out on. Any stored value other
// than 1 counts as off.
bool soundIsOn() {
    return engine::SettingsStore::getInstance()->getIntegerForKey(KXSoundController::kMusicKey,
                                                                  1) == 1;
}

// A long caption shrinks to fit its button rather than spill over the tray.
void fitCaption(engine::Label* caption) {
    const float room = caption->getParent()->getContentSize().width - 2 * kCaptionPadding;
    const float width = caption->getContentSize().width;
    caption->setScale(width > room ? room / width : 1.0f);
}

}  // namespace

engine::RefPtr<KXSettingLayer> KXSettingLayer::create() {
    return engine::createAndInit<KXSettingLayer>();
}

bool KXSettingLayer::init() {
    if (!engine::Layer::init()) return false;
    // Slides in over the main menu and takes the keyboard while it shows.
    setKeyScope(engine::KeyScope::kModal);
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
    auto sound = button(kSoundOnFrame, kSoundTag, kColumnTop);
    soundButton_ = sound.get();
    showSoundState(soundIsOn());
    auto upgrades = button("upgradesButton.png", kUpgradesTag, 0.55f);
    auto character = button("selectCharacterButton.png", kCharacterTag, 0.46f);
    auto about = button("aboutusButton.png", kAboutTag, 0.37f);
    auto tutorial = button("tutorialButton.png", kTutorialTag, 0.28f);
    auto signOut = button("fbSignoutButton.png", kSignOutTag, 0.19f);
    signOutButton_ = signOut.get();
    auto back = button("settingBackButton.png", kBackTag, kColumnBottom);
    column_ = {sound.get(),    upgrades.get(), character.get(), about.get(),
               tutorial.get(), signOut.get(),  back.get()};

    auto menu = engine::Menu::create(sound, signOut, back, upgrades, character, about, tutorial);
    menu->setPosition(0, 0);
    addChild(menu.get());
    menu_ = menu.get();
    addCoachTray(menu_);
    updateStatus();
}

void KXSettingLayer::addCoachTray(engine::Menu* menu) {
    // Hung under the board, where the screen has the room the column has not; the layer's
    // size stays the board's, so the opener places the panel as before.
    auto tray = engine::Sprite::createWithSpriteFrameName("settingCoachTray.png");
    const float trayY = kTrayTuck - tray->getContentSize().height / 2;
    tray->setPosition(panelSize_.width / 2, trayY);
    addChild(tray.get(), -1);  // under the board and the menu, which holds its buttons
    tray_ = tray.get();
    // The buttons stand in the part of the tray that shows, under the board.
    const float rowY = (kTrayTuck - tray->getContentSize().height) / 2;

    auto onItem = [this](engine::MenuItem* item) { settingMenuCallback(item->getTag()); };
    auto button = [&](const char* frame, int tag, int slot, engine::Label** caption) {
        auto item = engine::MenuItemSprite::createWithFrameName(frame, onItem);
        const engine::Size size = item->getContentSize();
        const float step = size.width * kTrayButtonScale + kTrayButtonGap;
        item->setScale(kTrayButtonScale);
        item->setTag(tag);
        item->setPosition(
            panelSize_.width / 2 + (static_cast<float>(slot) - (kTraySlots - 1) / 2.0f) * step,
            rowY);
        auto label = engine::Label::create("", kCaptionFont, kCaptionSize);
        label->setPosition(size.width / 2, size.height / 2 + 2);
        item->addChild(label.get(), 1);
        if (caption) *caption = label.get();
        menu->addChild(item.get());
        return std::pair{item.get(), label.get()};
    };
    coachButton_ = button("settingCoachButton.png", kCoachTag, 0, &coachCaption_).first;
    layoutButton_ = button("settingLayoutButton.png", kLayoutTag, 1, &layoutCaption_).first;
    // The layout's name is long as systems name them; whether it follows the system goes on a
    // small line of its own above it.
    auto mode = engine::Label::create("", kCaptionFont, kModeSize);
    mode->setPosition(layoutButton_->getContentSize().width / 2,
                      layoutButton_->getContentSize().height / 2 + kModeRise);
    layoutButton_->addChild(mode.get(), 1);
    layoutMode_ = mode.get();
    // The pack has two blank tray buttons; the row alternates their colours.
    auto [list, listCaption] = button("settingLayoutButton.png", kLayoutListTag, 2, nullptr);
    layoutListButton_ = list;
    listCaption->setString(kLayoutListCaption);
    fitCaption(listCaption);
    auto [progress, caption] = button("settingCoachButton.png", kProgressTag, 3, nullptr);
    progressButton_ = progress;
    caption->setString("PROGRESS");
    fitCaption(caption);
    showCoachState();
}

void KXSettingLayer::showCoachState() {
    if (!coachCaption_ || !layoutCaption_) return;
    coachCaption_->setString(quill::CoachSettings::isOn() ? "COACH ON" : "COACH OFF");
    const quill::KeyboardLayout* chosen =
        quill::KeyboardLayout::byId(quill::CoachSettings::layoutChoice());
    const engine::Size button = layoutButton_->getContentSize();
    if (chosen) {
        layoutCaption_->setString(chosen->name());
        layoutMode_->setString("");
        layoutCaption_->setPositionY(button.height / 2 + 2);
    } else {
        const quill::KeyboardLayout* system = quill::systemKeyboardLayout();
        const quill::KeyboardLayout& shown = system ? *system : quill::KeyboardLayout::usQwerty();
        layoutCaption_->setString(shown.name());
        layoutMode_->setString(shown.isFallback() ? kAutoFallbackCaption : kAutoCaption);
        layoutCaption_->setPositionY(button.height / 2 - kModeRise * 0.7f);
    }
    for (engine::Label* caption : {coachCaption_, layoutCaption_}) fitCaption(caption);
}

std::string KXSettingLayer::nextLayoutChoice(const std::string& choice) {
    // A stored word that names none of them counts as following the system.
    std::size_t at = kQuickLayouts.size();
    for (std::size_t i = 0; i < kQuickLayouts.size(); ++i)
        if (kQuickLayouts[i] == choice) at = i;
    if (at == kQuickLayouts.size()) return kQuickLayouts.front();
    if (at + 1 == kQuickLayouts.size()) return "";
    return kQuickLayouts[at + 1];
}

void KXSettingLayer::presentSettings() {
    if (presented_) return;
    presented_ = true;
    if (!hasHome_) {
        home_ = getPosition();
        hasHome_ = true;
    }
    // A button that left the screen has shut the menu; without this the panel would come back with
    // dead buttons.
    if (menu_) menu_->setEnabled(true);
    showCoachState();  // a replay or another screen may have switched it meanwhile
    setVisible(true);
    // Also drops a slide-out that is still running, whose last step would otherwise hide the panel
    // just after it was opened again.
    stopAllActions();
    // The target is worked out from home_, not from the current position: a home x of -300 and a
    // width of 300 end at 0.
    runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(kSlideInSeconds, {home_.x + panelSize_.width, home_.y})));
}

void KXSettingLayer::removeSettings() {
    // Back and sign-out stay touchable while the panel slides out; a second tap then must
    // neither tell the opener twice nor move the panel further.
    if (!presented_) return;
    // Cleared before the delegate is told, so a call back into removeSettings from there returns
    // at once.
    presented_ = false;
    if (delegate_) delegate_->backbuttonPressed();
    stopAllActions();
    // Hiding waits for the end of the move, so the panel stays visible while it slides.
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideOutSeconds, home_),
                                       engine::CallFunc::create([this] { setVisible(false); })));
}

void KXSettingLayer::updateStatus() {
    if (!signOutButton_) return;
    const bool signedIn = KXSocialAPIController::getSharedInstance()->isUserLoggedIn();
    signOutButton_->setEnabled(signedIn);
    signOutButton_->setVisible(signedIn);
    // The buttons shown, top to bottom, evenly from the column's top to its bottom.
    std::vector<engine::MenuItem*> shown;
    for (engine::MenuItem* item : column_)
        if (item != signOutButton_ || signedIn) shown.push_back(item);
    if (shown.size() < 2) return;
    const float step = (kColumnTop - kColumnBottom) / static_cast<float>(shown.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setPositionY((kColumnTop - step * static_cast<float>(i)) * panelSize_.height);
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
        case kCoachTag:
            sound->playTapSound();
            quill::CoachSettings::setOn(!quill::CoachSettings::isOn());
            showCoachState();
            break;
        case kLayoutTag:
            sound->playTapSound();
            quill::CoachSettings::setLayoutChoice(
                nextLayoutChoice(quill::CoachSettings::layoutChoice()));
            showCoachState();
            break;
        case kLayoutListTag:
            sound->playTapSound();
            leave();
            removeSettings();
            quill::Navigation::open(quill::screen::kCoachLayouts);
            break;
        case kProgressTag:
            sound->playTapSound();
            leave();
            removeSettings();
            quill::Navigation::open(quill::screen::kProgress);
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
    // The reference returned by create lasts only to the end of the statement, so the button has
    // to keep its own hold on the sprite.
    soundButton_->setNormalImage(engine::Sprite::createWithSpriteFrameName(shown).get());
    soundButton_->setSelectedImage(engine::Sprite::createWithSpriteFrameName(pressed).get());
}
