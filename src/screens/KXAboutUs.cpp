/*
 * Shows the credits picture with two buttons, one opening a web site and one leading to the main
 * menu. init hooks up the back key, loads the sprite frames and then builds the screen from them.
 * Button taps arrive in one callback that tells them apart by tag. The home button and the back
 * key both end in goHome, whose `leaving_` flag silences later input.
 */
#include "screens/KXAboutUs.h"

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/service/Platform.h"
#include "screens/MakerSite.h"

namespace {

// The home button sits this far in from the top left corner.
constexpr float kCornerInset = 15;
// The menu lies above the names, so the buttons are drawn over that picture where they overlap.
constexpr int kNamesZOrder = 2;
constexpr int kMenuZOrder = 4;

}  // namespace

engine::RefPtr<engine::Scene> KXAboutUs::createScene() {
    return quill::sceneOf<KXAboutUs>(quill::screen::kAbout);
}

engine::RefPtr<KXAboutUs> KXAboutUs::create() {
    return engine::createAndInit<KXAboutUs>();
}

bool KXAboutUs::init() {
    if (!engine::Layer::init()) return false;
    // The handler ends in goHome, which uses menu_, so a key press must not be delivered before
    // showElements has run.
    quill::onBackKey(this, [this] {
        if (leaving_) return;
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    // Must come before showElements, which creates its sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Credits.plist",
                                                                     "Credits.png");
    showElements();
    return true;
}

void KXAboutUs::showElements() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = size.width;
    const float h = size.height;

    quill::addScreenBackground(*this, "creditsBackground.png", origin, size);

    auto names = engine::Sprite::createWithSpriteFrameName("creditsNames.png");
    names->setPosition(origin.x + w / 2, origin.y + 0.6f * h);
    addChild(names.get(), kNamesZOrder);

    auto onItem = [this](engine::MenuItem* item) { creditMenuCallback(item->getTag()); };
    auto logo = engine::MenuItemSprite::createWithFrameName("creditsLogo.png", onItem);
    logo->setTag(kLogoTag);
    logo->setPosition(origin.x + w / 2, origin.y + 0.25f * h);

    auto home = engine::MenuItemSprite::createWithFrameName("home_button.png", onItem);
    home->setTag(kHomeTag);
    // Half the button's size is added because a position is the item's centre. On a visible area
    // 1000 high with its origin at 0, an 80 x 80 button is centred at (55, 945), leaving 15 free
    // at the left and top.
    const engine::Size homeSize = home->getContentSize();
    home->setPosition(origin.x + homeSize.width / 2 + kCornerInset,
                      origin.y + h - homeSize.height / 2 - kCornerInset);

    auto menu = engine::Menu::create(logo, home);
    menu->setPosition(0, 0);
    addChild(menu.get(), kMenuZOrder);
    // A plain pointer, good while the menu stays this layer's child; goHome needs it.
    menu_ = menu.get();
}

void KXAboutUs::creditMenuCallback(int tag) {
    // Disabling the menu stops new taps; this also stops a callback that still arrives after
    // goHome.
    if (leaving_) return;
    switch (tag) {
        case kLogoTag:
            KXSoundController::getSharedInstance()->playTapSound();
            // `leaving_` stays false here, so the logo can be tapped again after the browser
            // opens.
            engine::Platform::openURL(quill::makerSite());
            break;
        case kHomeTag:
            KXSoundController::getSharedInstance()->playBackSound();
            goHome();
            break;
        default:
            break;
    }
}

void KXAboutUs::goHome() {
    // The main menu swaps in on the next frame; until then nothing here may build another.
    leaving_ = true;
    menu_->setEnabled(false);
    quill::Navigation::open(quill::screen::kMainMenu);
}
