/*
 * Lets the player pick one of two characters and keeps the choice in the settings store. Tags
 * carry the choice: a picture and the button under it share one, onCharacterMenuClick receives it
 * from whichever was tapped, and the same number is stored under kCharacterKey and read back to
 * mark the current character. A pick, the home button and the back key all end in goHome, which
 * sets leaving_ so that later taps and key presses do nothing.
 */
#include "screens/KXCharacterLayer.h"

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/service/SettingsStore.h"

namespace {

constexpr quill::TextStyle kCaptionStyle{25, quill::HouseFont::kText};
// The home button's corner, in from the top-left corner.
constexpr engine::Vec2 kHomeInset{15, 15};
// Where the pieces sit, as shares of the visible area: the logo's top edge, the characters'
// bottom edge and their centres across.
constexpr float kLogoTopY = 0.95f;
constexpr float kCharactersBottomY = 0.2f;
constexpr float kMaleX = 0.3f;
constexpr float kFemaleX = 0.7f;
// The current character: a gold band around its picture and a line under its button.
constexpr engine::Color4B kMarkColour{255, 205, 60, 235};
// Added on all four sides: a picture of 200 by 400 gets a layer of 212 by 412 behind it.
constexpr float kMarkBand = 6;
constexpr quill::TextStyle kCurrentStyle{26, quill::HouseFont::kText, {255, 224, 120}};
constexpr float kCurrentGap = 6;

}  // namespace

engine::RefPtr<engine::Scene> KXCharacterLayer::createScene() {
    return quill::sceneOf<KXCharacterLayer>(quill::screen::kCharacterSelection);
}

engine::RefPtr<KXCharacterLayer> KXCharacterLayer::create() {
    return engine::createAndInit<KXCharacterLayer>();
}

bool KXCharacterLayer::init() {
    if (!engine::Layer::init()) return false;
    // The same steps as the home button's in onCharacterMenuClick, with its own test of leaving_,
    // as the key does not pass through the menu.
    quill::onBackKey(this, [this] {
        if (leaving_) return;
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    // Loaded before the items are built, since those ask for their frames by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Characters.plist");
    // Must be set before addCharacterScreenItems, which places everything by it.
    frame_ = quill::ScreenFrame::visible();
    addCharacterScreenItems();
    return true;
}

void KXCharacterLayer::addCharacterScreenItems() {
    KXZSessionController::sharedInstence()->addToScene(this);
    quill::addScreenBackground(*this, "mainMenuBackground.png", frame_.origin, frame_.size);

    // The sprite is placed by its centre, so half its height comes off to put its top edge at
    // kLogoTopY. With the edge at 600 and a logo 100 high, the centre is at 550.
    const float logoHeight = quill::frameSize("gameLogo.png").height;
    quill::addFrameSprite(*this, "gameLogo.png",
                          {frame_.centreX(), frame_.y(kLogoTopY) - logoHeight / 2});

    auto onItem = [this](engine::MenuItem* item) { onCharacterMenuClick(item->getTag()); };
    auto picture = [&](const char* frame, int tag, float x) {
        auto item = quill::frameButton(frame, tag, onItem);
        // Half the height is added so that the bottom edge, not the centre, sits at
        // kCharactersBottomY. Pictures of different heights then stand on one line.
        item->setPosition(frame_.x(x),
                          frame_.y(kCharactersBottomY) + item->getContentSize().height / 2);
        return item;
    };
    auto male = picture("male_character.png", kMaleTag, kMaleX);
    auto female = picture("female_character.png", kFemaleTag, kFemaleX);

    auto home = quill::frameButton("home_button.png", kHomeTag, onItem);
    home->setPosition(frame_.topLeft(home->getContentSize(), kHomeInset));

    // Takes its tag and place from the picture, which must therefore be positioned already. The
    // shared tag makes a tap on either one the same choice.
    auto selectUnder = [&](const engine::RefPtr<engine::MenuItemSprite>& shown) {
        auto item = quill::frameButton("character_select_button.png", shown->getTag(), onItem);
        const engine::Size size = item->getContentSize();
        // Comes out at kCharactersBottomY for both pictures, so the two buttons line up, each with
        // its top edge against its picture.
        const float shownBottom = shown->getPositionY() - shown->getContentSize().height / 2;
        item->setPosition(shown->getPositionX(), shownBottom - size.height / 2);
        // Drawn on the button, so a tap on the caption is a tap on the button.
        quill::addHouseLabel(*item, "SELECT", kCaptionStyle, {size.width / 2, size.height / 2 - 10},
                             1);
        return item;
    };
    auto selectMale = selectUnder(male);
    auto selectFemale = selectUnder(female);

    auto menu = engine::Menu::create(home, selectMale, selectFemale, male, female);
    // At the origin, so the items' positions are also positions in this layer. markCurrent relies
    // on that when it places the band and the caption from the items' bounding boxes.
    menu->setPosition(0, 0);
    addChild(menu.get(), 1);
    menu_ = menu.get();

    // With nothing stored the male character counts as current, and so does any stored number
    // other than kFemaleTag.
    const int current =
        engine::SettingsStore::getInstance()->getIntegerForKey(kCharacterKey, kMaleTag);
    if (current == kFemaleTag)
        markCurrent(*female, *selectFemale);
    else
        markCurrent(*male, *selectMale);
}

// Runs once, after both items have their places. A pick leaves the screen, so the mark never has
// to move from one character to the other.
void KXCharacterLayer::markCurrent(const engine::Node& picture, const engine::Node& select) {
    const engine::Rect box = picture.getBoundingBox();
    auto band = engine::ColorLayer::create(kMarkColour, box.size.width + 2 * kMarkBand,
                                           box.size.height + 2 * kMarkBand);
    band->setPosition(box.getMinX() - kMarkBand, box.getMinY() - kMarkBand);
    band->setTag(kCurrentMarkTag);
    addChild(band.get(), 0);  // under the menu: the picture covers all but the band
    const engine::Rect button = select.getBoundingBox();
    // Anchored at the middle of its top edge, so the caption hangs kCurrentGap below the button
    // whatever its height.
    quill::addHouseLabel(*this, kCurrentCaption, kCurrentStyle.anchoredAt({0.5f, 1}),
                         {button.getMidX(), button.getMinY() - kCurrentGap}, 1);
}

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
            // The tag itself is the stored value, so changing either tag's number would change
            // what settings already saved mean.
            engine::SettingsStore::getInstance()->setIntegerForKey(kCharacterKey, tag);
            break;
        default:
            // An unknown tag returns rather than breaks, so it neither stores anything nor leaves
            // the screen.
            return;
    }
    goHome();
}

void KXCharacterLayer::goHome() {
    // The main menu swaps in on the next frame; until then nothing here may build another.
    leaving_ = true;
    // Stops the menu's items; leaving_ is still needed for the back key, which does not go through
    // the menu.
    menu_->setEnabled(false);
    quill::Navigation::open(quill::screen::kMainMenu);
}
