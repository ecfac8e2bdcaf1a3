/*
 * Lets the player pick one of two characters and stores the choice as an integer setting. A
 * picture and the select button below it carry the same tag, and that tag is also the stored
 * value. Taps go through one callback, which saves the choice if there is one and then goes to the
 * main menu. The back key takes the same way out without saving, and `leaving_` makes the first
 * exit the one that counts.
 */
#include "screens/KXCharacterLayer.h"

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/service/SettingsStore.h"

namespace {

constexpr const char* kCaptionFont = "QuillFont_2.TTF";
constexpr float kCaptionSize = 25;
// The home button sits this far in from the top left corner.
constexpr float kCornerInset = 15;

}  // namespace

engine::RefPtr<engine::Scene> KXCharacterLayer::createScene() {
    return quill::sceneOf<KXCharacterLayer>(quill::screen::kCharacterSelection);
}

engine::RefPtr<KXCharacterLayer> KXCharacterLayer::create() {
    return engine::createAndInit<KXCharacterLayer>();
}

bool KXCharacterLayer::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackKey(this, [this] {
        if (leaving_) return;
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    // The frames must be loaded before addCharacterScreenItems looks them up by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Characters.plist");
    auto* director = engine::Director::getInstance();
    // The size and origin must be set before addCharacterScreenItems, which places its items by
    // them.
    winSize_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    addCharacterScreenItems();
    return true;
}

void KXCharacterLayer::addCharacterScreenItems() {
    KXZSessionController::sharedInstence()->addToScene(this);
    const float w = winSize_.width;
    const float h = winSize_.height;

    quill::addScreenBackground(*this, "mainMenuBackground.png", origin_, winSize_);

    auto logo = engine::Sprite::createWithSpriteFrameName("gameLogo.png");
    // Puts the logo's top edge at 95% of the height, whatever its size: with a height of 1000 and
    // a logo 200 high, the centre is at 850 and the top at 950.
    logo->setPosition(origin_.x + w / 2, origin_.y + 0.95f * h - logo->getContentSize().height / 2);
    addChild(logo.get());

    auto onItem = [this](engine::MenuItem* item) { onCharacterMenuClick(item->getTag()); };
    // Stands a picture with its bottom edge at 20% of the height; `x` is the centre as a fraction
    // of the width. With a height of 1000, a picture 400 high is centred at 400 and starts at 200.
    auto picture = [&](const char* frame, int tag, float x) {
        auto item = engine::MenuItemSprite::createWithFrameName(frame, onItem);
        item->setTag(tag);
        item->setPosition(origin_.x + x * w,
                          origin_.y + 0.2f * h + item->getContentSize().height / 2);
        return item;
    };
    auto male = picture("male_character.png", kMaleTag, 0.3f);
    auto female = picture("female_character.png", kFemaleTag, 0.7f);

    auto home = engine::MenuItemSprite::createWithFrameName("home_button.png", onItem);
    home->setTag(kHomeTag);
    const engine::Size homeSize = home->getContentSize();
    home->setPosition(origin_.x + homeSize.width / 2 + kCornerInset,
                      origin_.y + h - homeSize.height / 2 - kCornerInset);

    // Needs a picture that already has its tag and position, since both are read from it. The
    // button's top edge touches the picture's bottom edge: under a picture ending at 200, a button
    // 80 high is centred at 160.
    auto selectUnder = [&](const engine::RefPtr<engine::MenuItemSprite>& shown) {
        auto item =
            engine::MenuItemSprite::createWithFrameName("character_select_button.png", onItem);
        item->setTag(shown->getTag());
        const engine::Size size = item->getContentSize();
        const float shownBottom = shown->getPositionY() - shown->getContentSize().height / 2;
        item->setPosition(shown->getPositionX(), shownBottom - size.height / 2);
        // Drawn on the button, so a tap on the caption is a tap on the button.
        auto caption = engine::Label::create("SELECT", kCaptionFont, kCaptionSize);
        // Counted in the button's own coordinates, 10 below its middle.
        caption->setPosition(size.width / 2, size.height / 2 - 10);
        item->addChild(caption.get(), 1);
        return item;
    };
    auto selectMale = selectUnder(male);
    auto selectFemale = selectUnder(female);

    auto menu = engine::Menu::create(home, selectMale, selectFemale, male, female);
    menu->setPosition(0, 0);
    addChild(menu.get());
    menu_ = menu.get();
}

// Home and the two characters leave through the goHome at the end; an unknown tag returns before
// it, so it neither stores anything nor closes the screen.
void KXCharacterLayer::onCharacterMenuClick(int tag) {
    if (leaving_) return;
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kHomeTag:
            sound->playBackSound();
            break;
        case kMaleTag:
        case kFemaleTag:
            sound->playTapSound();
            // The tag is the saved value, so changing kMaleTag or kFemaleTag would change the
            // meaning of choices already stored.
            engine::SettingsStore::getInstance()->setIntegerForKey(kCharacterKey, tag);
            break;
        default:
            return;
    }
    goHome();
}

void KXCharacterLayer::goHome() {
    // The main menu swaps in on the next frame; until then nothing here may build another.
    leaving_ = true;
    // Needs the menu built by addCharacterScreenItems.
    menu_->setEnabled(false);
    quill::Navigation::open(quill::screen::kMainMenu);
}
