#include "screens/KXAboutUs.h"

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/SavingBanner.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/service/Platform.h"
#include "screens/MakerSite.h"

namespace {

// The home button's corner, in from the top-left corner.
constexpr engine::Vec2 kHomeInset{15, 15};
// Where the names and the maker's logo sit, as shares of the visible area.
constexpr quill::Anchor kNamesAt{0.5f, 0.6f};
constexpr quill::Anchor kLogoAt{0.5f, 0.25f};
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
    quill::onBackKey(this, [this] {
        if (leaving_) return;
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Credits.plist",
                                                                     "Credits.png");
    showElements();
    // It does not adopt the session, but the player is told here too when saving fails.
    SavingBanner::sharedInstance()->addToScene(this);
    return true;
}

void KXAboutUs::showElements() {
    const quill::ScreenFrame frame = quill::ScreenFrame::visible();
    quill::addScreenBackground(*this, "creditsBackground.png", frame.origin, frame.size);
    quill::addFrameSprite(*this, "creditsNames.png", frame.at(kNamesAt), kNamesZOrder);

    auto onItem = [this](engine::MenuItem* item) { creditMenuCallback(item->getTag()); };
    auto logo = quill::frameButton("creditsLogo.png", kLogoTag, onItem);
    logo->setPosition(frame.at(kLogoAt));
    auto home = quill::frameButton("home_button.png", kHomeTag, onItem);
    home->setPosition(frame.topLeft(home->getContentSize(), kHomeInset));

    auto menu = engine::Menu::create(logo, home);
    menu->setPosition(0, 0);
    addChild(menu.get(), kMenuZOrder);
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
