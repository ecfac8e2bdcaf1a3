#include "screens/KXZMapLayer.h"

#include <string>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "game/PowerupLoadout.h"
#include "game/PracticeLevel.h"
#include "screens/KXGameStartPopup.h"

namespace {

constexpr quill::TextStyle kCaptionStyle{28, quill::HouseFont::kText};
constexpr int kColumns = 4;
// Where the pieces sit, as shares of the visible height: the star panel (higher on the first
// stage's map), the first row of tiles and each next row's step down, the practice button.
constexpr float kFirstStagePanelY = 0.625f;
constexpr float kStagePanelY = 0.6f;
constexpr float kFirstTileRowY = 0.45f;
constexpr float kTileRowStep = 0.12f;
constexpr float kPracticeY = 0.09f;
// A locked tile's shake: its offsets across, each reached in an equal share of the time.
constexpr float kShakeOffsets[] = {-10, 10, -8, 8, -4, 0};
// The back button's corner, in from the top-left corner.
constexpr engine::Vec2 kBackInset{50, 50};

}  // namespace

engine::RefPtr<engine::Scene> KXZMapLayer::createScene() {
    return quill::sceneOf<KXZMapLayer>();
}

engine::RefPtr<KXZMapLayer> KXZMapLayer::create() {
    return engine::createAndInit<KXZMapLayer>();
}

bool KXZMapLayer::init() {
    if (!engine::Layer::init()) return false;

    quill::onBackButton(this, [this] { backButtonPressed(); });

    auto* session = KXZSessionController::sharedInstence();
    session->addToScene(this);
    stage_ = session->getCurrentStage();
    const std::string atlas = quill::formatted("StageItem_%d", stage_ + 1);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(atlas + ".plist", atlas + ".png");

    frame_ = quill::ScreenFrame::visible();
    quill::addScreenBackground(*this, quill::formatted("tsBackground_%d.png", stage_ + 1),
                               frame_.origin, frame_.size);

    std::string panelFrame = quill::formatted("tsStarbg_%d.png", stage_ + 1);
    if (!frames->getSpriteFrameByName(panelFrame)) panelFrame = "tsStarbg_1.png";
    engine::Sprite* panel = quill::addFrameSprite(
        *this, panelFrame,
        {frame_.centreX(), frame_.y(stage_ == 0 ? kFirstStagePanelY : kStagePanelY)});

    backMenu_ = quill::addBackButton(
        *this, frame_, "backButton.png", kBackInset, kBackButtonTag,
        [this](engine::MenuItem*) { OnHomeButtonClick(); }, kBackMenuZOrder);

    auto* db = KXDBController::sharedInstence();
    quill::addHouseLabel(
        *this, quill::formatted("%d", db->getStageStars(stage_)), {45},
        {panel->getPositionX() + 20, panel->getPositionY() - (stage_ == 0 ? 25 : 5)});

    addLevels();
    if (quill::practice::hasPracticeWords()) addPracticeButton();
    // Stage 0 has no theme of its own: whatever music plays goes on.
    KXSoundController::getSharedInstance()->playThemeForStage(stage_);
    return true;
}

void KXZMapLayer::addLevels() {
    auto* db = KXDBController::sharedInstence();
    const float h = frame_.size.height;
    const int count = db->getNumberOfLevels(stage_);
    const std::string tileFrame = quill::formatted("tileIcon_%d.png", stage_ + 1);
    const std::string lockFrame = quill::formatted("lockIcon_%d.png", stage_ + 1);

    std::vector<engine::RefPtr<engine::MenuItem>> tiles;
    // Where the keyboard starts: the first open level not yet won, else the first open one.
    int mainTile = -1;
    for (int i = 0; i < count && mainTile < 0; ++i)
        if (db->getLevelStatus(stage_, i) != 0 && db->getLevelStars(stage_, i) == 0) mainTile = i;
    for (int i = 0; i < count && mainTile < 0; ++i)
        if (db->getLevelStatus(stage_, i) != 0) mainTile = i;
    for (int i = 0; i < count; ++i) {
        auto tile = engine::MenuItemSprite::createWithFrameName(
            tileFrame, [this, i](engine::MenuItem*) { mapIconAtion(i); });
        tile->setTag(kTileTagBase + i);
        tile->setMainAction(i == mainTile);
        // Four columns at fifths of the width, the rows down from the first.
        const int column = i % kColumns;
        const int row = i / kColumns;
        tile->setPosition(
            frame_.origin.x + frame_.size.width / (kColumns + 1) * static_cast<float>(column + 1),
            frame_.y(kFirstTileRowY) - kTileRowStep * h * static_cast<float>(row));
        tiles.push_back(tile);

        engine::RefPtr<engine::Node> mark;
        if (db->getLevelStatus(stage_, i) != 0)
            mark = quill::houseLabel(quill::formatted("%d", i + 1), {50});
        else
            mark = engine::Sprite::createWithSpriteFrameName(lockFrame);
        mark->setPosition(tile->getPosition());
        addChild(mark.get(), kTileMarkZOrder);
        tileMarks_.push_back(mark.get());
        tileHomes_.push_back(tile->getPosition());

        addStarsOnTile(*tile, db->getLevelStars(stage_, i));
    }
    auto menu = engine::Menu::createWithArray(tiles);
    addChild(menu.get(), kLevelMenuZOrder);
    levelMenu_ = menu.get();
}

// Draws nothing for zero stars and the arch of three for any count above two.
void KXZMapLayer::addStarsOnTile(const engine::Node& tile, int stars) {
    if (stars <= 0) return;
    const engine::Vec2 at = tile.getPosition();
    const float tileTop = at.y + tile.getContentSize().height / 2;
    auto place = [this](float x, float y) {
        auto star = engine::Sprite::createWithSpriteFrameName("star_gold.png");
        star->setPosition(x, y);
        addChild(star.get(), kStarZOrder);
    };
    // The first star tells the size the others are placed by.
    auto probe = engine::Sprite::createWithSpriteFrameName("star_gold.png");
    const float sw = probe->getContentSize().width;
    const float sh = probe->getContentSize().height;
    // Centres lie half a star above the tile's top edge, so the stars rest on the tile instead of
    // covering it.
    const float y = tileTop + sh / 2;
    if (stars == 1) {
        place(at.x, y);
    } else if (stars == 2) {
        // Half a width to either side makes the two stars meet over the tile's centre.
        place(at.x - sw / 2, y);
        place(at.x + sw / 2, y);
    } else {
        // An arch: the middle star half a star higher.
        place(at.x - sw, y);
        place(at.x, y + sh / 2);
        place(at.x + sw, y);
    }
}

void KXZMapLayer::mapIconAtion(int level) {
    if (isShopShowing() || isUnlockPopupShowing()) return;
    auto* db = KXDBController::sharedInstence();
    if (db->getLevelStatus(stage_, level) == 0) {
        shakeLocked(level);
        return;
    }
    if (db->getUserLives() < 1) {
        presentUnlockPopup();
        return;
    }
    KXSoundController::getSharedInstance()->playTapSound();
    if (levelMenu_) levelMenu_->setEnabled(false);
    KXZSessionController::sharedInstence()->setCurrentLevelNum(level);
    applyPowerupLoadout();  // the start popup shows what the level offers
    addChild(KXGameStartPopup::create().get(), kStartPopupZOrder);
}

std::string KXZMapLayer::lockedText(int level) {
    // A level is opened by winning the one before it.
    if (level < 1) return "This level opens when its stage does.";
    return quill::formatted("Win level %d to open level %d.", level, level + 1);
}

void KXZMapLayer::shakeLocked(int level) {
    const auto i = static_cast<std::size_t>(level);
    if (i >= tileMarks_.size() || !levelMenu_) return;
    engine::Node* tile = levelMenu_->getChildByTag(kTileTagBase + level);
    const engine::Vec2 home = tileHomes_[i];
    const float step = kShakeSeconds / static_cast<float>(std::size(kShakeOffsets));
    for (engine::Node* node : {tile, tileMarks_[i]}) {
        if (!node) continue;
        // A second touch starts the shake again from rest.
        node->stopActionByTag(kShakeTag);
        node->setPosition(home);
        std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
        for (const float dx : kShakeOffsets)
            steps.push_back(engine::MoveTo::create(step, {home.x + dx, home.y}));
        auto shake = engine::Sequence::create(steps);
        shake->setTag(kShakeTag);
        node->runAction(shake);
    }
    quill::showToast(lockedText(level));
}

void KXZMapLayer::addPracticeButton() {
    // The pack's blank green button (the character selection's), captioned as its own
    // buttons are, in the free space under the tiles.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Characters.plist");
    auto item = engine::MenuItemSprite::createWithFrameName(
        kPracticeFrame, [this](engine::MenuItem*) { practiceButtonAction(); });
    item->setTag(kPracticeButtonTag);
    const engine::Size size = item->getContentSize();
    // Drawn on the button, so a tap on the caption is a tap on the button.
    quill::addHouseLabel(*item, kPracticeCaption, kCaptionStyle,
                         {size.width / 2, size.height / 2 + 2}, 1);
    item->setPosition(frame_.centreX(), frame_.y(kPracticeY));
    auto menu = engine::Menu::create(item);
    addChild(menu.get(), kLevelMenuZOrder);
    practiceMenu_ = menu.get();
}

// Unlike mapIconAtion it asks for no life, so practice is open to a player who has none.
void KXZMapLayer::practiceButtonAction() {
    if (isShopShowing() || isUnlockPopupShowing()) return;
    KXSoundController::getSharedInstance()->playTapSound();
    // All three menus are shut before the practice level is asked for, so a second tap cannot ask
    // for another scene.
    for (engine::Menu* menu : {levelMenu_, backMenu_, practiceMenu_})
        if (menu) menu->setEnabled(false);
    playPracticeLevel();
}

// Undoes what mapIconAtion did to the tiles. The back and practice menus are left alone, as
// opening the start popup does not shut them.
void KXZMapLayer::enableMenu() {
    if (levelMenu_) levelMenu_->setEnabled(true);
}

// The button's way out, with its own sound and a fade; the back key takes backButtonPressed
// instead.
void KXZMapLayer::OnHomeButtonClick() {
    // The fade swaps on the next frame: a second tap before it must not build a second scene.
    if (backMenu_) backMenu_->setEnabled(false);
    if (levelMenu_) levelMenu_->setEnabled(false);
    KXSoundController::getSharedInstance()->playBackSound();
    quill::Navigation::fadeTo(quill::screen::kStageSelection, 0);
}

void KXZMapLayer::backButtonPressed() {
    if (isShopShowing()) {
        popups_.closeShop();
        return;
    }
    // The unlock popup and the start popup stay: with either open the key still leaves.
    quill::Navigation::open(quill::screen::kStageSelection);
}
