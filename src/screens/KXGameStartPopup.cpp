/*
 * Builds the popup's nodes once, in init, then fills them in as results come back. The scene graph
 * owns the nodes, and the raw pointers kept in the two blocks let later callbacks change them.
 * Each successful result goes through showResult, which writes the texts and leaves a friend id
 * pending in the block; dowloadImage takes pending ids one by one and pictureArrived calls it
 * again, so the chain runs until no id is left. The labels and placeholders must exist before
 * getResults, because the result callbacks write to them.
 */
#include "screens/KXGameStartPopup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/MenuItemSprite.h"
#include "game/PlayLevel.h"
#include "screens/KXFriendCell.h"
#include "screens/KXZMapLayer.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr engine::Color3B kInk{42, 26, 18};
// The blocks' lines start this far in from the background's left edge, clear of its inner
// border; the figures on the bar end this far in from its right end, inside its frame.
constexpr float kTextInset = 62;
constexpr float kFigureInset = 24;
// The top scorer's name and score sit on the dark bar.
constexpr engine::Color3B kOnBar{250, 236, 200};

// The format must consume exactly one double. Output beyond 63 characters is cut, not overrun:
// 1e100 with "%0.2f" would need over a hundred.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

engine::RefPtr<engine::MenuItemSprite> frameButton(const char* frame, int tag,
                                                   engine::MenuItemCallback callback) {
    auto item = engine::MenuItemSprite::createWithFrameName(frame, std::move(callback));
    item->setTag(tag);
    return item;
}

// The blocks' headings and captions, in the house's text face.
engine::RefPtr<engine::Label> inkLabel(const std::string& text, float size) {
    return quill::houseLabel(
        text, quill::TextStyle{size, quill::HouseFont::kText, kInk}.anchoredAt({0, 1}));
}

KXSocialAPIController* social() {
    return KXSocialAPIController::getSharedInstance();
}

}  // namespace

engine::RefPtr<KXGameStartPopup> KXGameStartPopup::create() {
    return engine::createAndInit<KXGameStartPopup>();
}

// The check matters when another object has become the delegate since: its registration is left
// alone.
KXGameStartPopup::~KXGameStartPopup() {
    // Results still on their way are nobody's now; the fetcher drops its picture with it.
    if (social()->getDelegate() == this) social()->nullifyDelegate();
}

bool KXGameStartPopup::init() {
    // The sheet goes in before addPopupItems, which creates its sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("StartPopup.plist",
                                                                     "StartPopup.png");
    auto* director = engine::Director::getInstance();
    winSize_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    addPopupItems();
    return true;
}

// The order matters: addBlock measures from background_, addScoreBoard starts from titlePlank_,
// and the requests go out last.
void KXGameStartPopup::addPopupItems() {
    const float w = winSize_.width;
    const float h = winSize_.height;
    auto dim = engine::ColorLayer::create({0, 0, 0, 128}, w, h);
    dim->setPosition(origin_);
    addChild(dim.get());
    setKeyScope(engine::KeyScope::kModal);
    // Modal: the screen under the popup (the map's practice button too) takes no touch.
    auto modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners further back.
    // The listener hangs on the dimming, which is under the menu, so exit and play still get their
    // touches first.
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        modal, dim.get());

    auto background = engine::Sprite::createWithSpriteFrameName("start_popup_background.png");
    background->setPosition(origin_.x + w / 2, origin_.y + h / 2);
    addChild(background.get(), 1);
    background_ = background.get();
    const engine::Rect box = background->getBoundingBox();

    auto callback = [this](engine::MenuItem* item) { popupMenuCallback(item->getTag()); };
    auto exit = frameButton("popup_exit_button.png", kExitTag, callback);
    exit->setPosition(box.getMaxX() - 10, box.getMaxY() - 10);

    auto plank = engine::Sprite::createWithSpriteFrameName("popup_title_bg.png");
    plank->setPosition(background->getPositionX(),
                       box.getMaxY() - 10 - plank->getContentSize().height / 2);
    addChild(plank.get(), 2);
    titlePlank_ = plank.get();
    const int level = KXZSessionController::sharedInstence()->getCurrentLevelNum();
    // Level numbers count from 0 in the session, so level 0 is titled "Level 1".
    auto title =
        quill::houseLabel("Level " + std::to_string(level + 1), {35, quill::HouseFont::kText});
    title->setPosition(plank->getPosition());
    addChild(title.get(), 3);

    auto play = frameButton("popup_play_button.png", kPlayTag, callback);
    play->setPosition(background->getPositionX(),
                      box.getMinY() + 15 + play->getContentSize().height / 2);
    playItem_ = play.get();
    play->setMainAction(true);

    auto menu = engine::Menu::create(exit, play);
    // The items were placed in the popup's own coordinates, so the menu must add no offset.
    menu->setPosition(0, 0);
    addChild(menu.get(), 2);
    menu_ = menu.get();

    downloading_ = false;
    addScoreBoard();
    getResults();
}

void KXGameStartPopup::addScoreBoard() {
    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    const int stage = session->getCurrentStage();
    const int level = session->getCurrentLevelNum();
    const float below = titlePlank_->getBoundingBox().getMinY() - 14;
    // The level block hangs from the bottom the stage block returns, so a taller stage block
    // pushes it down.
    const float next = addBlock(stage_, "Stage Score", db->getStageWpm(stage), below);
    addBlock(level_, "Level Score", db->getLevelWpm(stage, level), next - 14);
}

float KXGameStartPopup::addBlock(Block& b, const char* heading, float wpm, float top) {
    const engine::Rect box = background_->getBoundingBox();
    const float left = box.getMinX() + kTextInset;
    auto bar = engine::Sprite::createWithSpriteFrameName("barStartPopup.png");
    const engine::Size barSize = bar->getContentSize();
    // The bar has no position yet, but it will be centred on the background, so its right end is
    // already known: centre 320 and width 500 give 320 + 250 - 24 = 546.
    const float figuresRight = background_->getPositionX() + barSize.width / 2 - kFigureInset;
    float y = top;
    // The first entry names the pair type for the whole list; the other two are converted to it.
    for (const auto& [text, size] : {std::pair<std::string, float>{heading, 45},
                                     {formatted("Your WPM: %0.2f", wpm), 35},
                                     {"Top Scorer", 35}}) {
        auto label = inkLabel(text, size);
        label->setPosition(left, y);
        addChild(label.get(), 2);
        // The match is on the text itself, so rewording that line in the list means rewording it
        // here, or the caption is not made. It runs before y moves on, so the caption shares the
        // line's top.
        if (text == "Top Scorer") {
            // The friend's figure is a score, not a WPM: it has a caption of its own, over it.
            auto caption = inkLabel(kBestScoreCaption, 30);
            caption->setAnchorPoint({1, 1});
            caption->setPosition(figuresRight, y - 4);
            addChild(caption.get(), 2);
            b.caption = caption.get();
        }
        y -= label->getContentSize().height;
    }

    bar->setPosition(background_->getPositionX(), y - 4 - barSize.height / 2);
    addChild(bar.get(), 2);
    const engine::Rect barBox = bar->getBoundingBox();

    auto frame = engine::Sprite::createWithSpriteFrameName("frameStartPopup.png");
    const engine::Size frameSize = frame->getContentSize();
    frame->setPosition(barBox.getMinX() + 10 + frameSize.width / 2, bar->getPositionY());
    // Over the picture, so a picture of any look sits in the frame.
    addChild(frame.get(), kPictureZOrder + 1);
    // Stays in place under the picture (z 3 against 5) and gives pictureArrived the position and
    // size to fit.
    auto dummy = engine::Sprite::createWithSpriteFrameName("dummyStartPopup.png");
    dummy->setPosition(frame->getPosition());
    addChild(dummy.get(), 3);
    b.placeholder = dummy.get();

    auto name = engine::Label::create(kLoadingText, kFont, 30);
    name->setColor(kOnBar);
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(frame->getBoundingBox().getMaxX() + 10, bar->getPositionY());
    addChild(name.get(), 3);
    b.name = name.get();
    // Kept for showResult, as the real name comes later: a bar 500 wide leaves it 300, and the
    // rest is for the score.
    b.nameWidth = 0.6f * barSize.width;

    auto score = quill::houseLabel(
        kNoScoreText, quill::TextStyle{30, quill::HouseFont::kText, kOnBar}.anchoredAt({1, 0.5f}));
    score->setPosition(figuresRight, bar->getPositionY());
    addChild(score.get(), 3);
    b.score = score.get();
    return barBox.getMinY();
}

void KXGameStartPopup::getResults() {
    auto* session = KXZSessionController::sharedInstence();
    // Registers this popup by raw pointer, which is why the destructor has to withdraw it.
    social()->getResultsForStage(session->getCurrentStage(), this);
    // Takes the level first and the stage second, the reverse of getLevelWpm.
    social()->getResultsForLevel(session->getCurrentLevelNum(), session->getCurrentStage(), this);
}

void KXGameStartPopup::onStageResultsAchieved(bool success, const char* socialId, const char* name,
                                              const char* score) {
    // A failed request leaves the block as it was and starts no fetch.
    if (!success) return;
    showResult(kStageSlot, socialId, name, score);
    engine::logVerbose("Stage Results:\nName: %s, FBID: %s", name ? name : "",
                       socialId ? socialId : "");
    // Comes after showResult, which stores the id this call looks for.
    dowloadImage();
}

void KXGameStartPopup::onLevelResultsAchieved(bool success, const char* socialId, const char* name,
                                              const char* score) {
    if (!success) return;
    showResult(kLevelSlot, socialId, name, score);
    engine::logVerbose("Level Results:\nName: %s, FBID: %s", name ? name : "",
                       socialId ? socialId : "");
    dowloadImage();
}

void KXGameStartPopup::showResult(Slot slot, const char* socialId, const char* name,
                                  const char* score) {
    Block& b = block(slot);
    // Even a null id makes the optional hold a value, so the block counts as pending until the
    // fetcher refuses it or answers.
    b.socialId = socialId ? socialId : "";
    // The name as the host sent it, on one line within the 0.6 of the bar it has.
    KXFriendCell::fitText(*b.name, KXFriendCell::shownName(name ? name : ""), b.nameWidth);
    const char* text = score ? score : "";
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Turns away text with no number, text with a tail such as "12abc", and "nan", "inf" or an
    // overflowing "1e999". The label then keeps its text, though the name and id are already
    // updated. "12.5" shows as "12.50".
    if (end == text || *end != '\0' || !std::isfinite(value)) {
        engine::log("Top result score \"%s\" is not a number; shown as none", text);
        return;
    }
    b.score->setString(formatted("%0.2f", value));
}

// Each pass either returns or clears one id, so the loop ends. If the stage's id is refused, the
// second pass tries the level's. A result that comes during a fetch only leaves its id, which
// pictureArrived picks up.
void KXGameStartPopup::dowloadImage() {
    if (downloading_) return;
    for (;;) {
        Slot slot = kStageSlot;
        if (stage_.socialId)
            slot = kStageSlot;
        else if (level_.socialId)
            slot = kLevelSlot;
        else
            return;  // nothing to fetch yet
        if (fetcher_.fetch(*block(slot).socialId,
                           [this, slot](engine::RefPtr<engine::Texture2D> picture) {
                               pictureArrived(slot, std::move(picture));
                           })) {
            // Set only after fetch returns, so the order relies on the callback coming later, not
            // from inside fetch.
            downloading_ = true;
            return;
        }
        block(slot).socialId.reset();  // an id that is not fetched keeps the placeholder
    }
}

void KXGameStartPopup::pictureArrived(Slot slot, engine::RefPtr<engine::Texture2D> picture) {
    // Cleared first, or the dowloadImage call at the end would return at once.
    downloading_ = false;
    Block& b = block(slot);
    // Copied before the reset because the sprite's name needs it. The reset happens for a failed
    // picture too; otherwise the last call would ask for the same id again and again.
    const std::string id = b.socialId.value_or("");
    b.socialId.reset();
    // A picture that did not come leaves the placeholder; the other one is still fetched.
    if (picture && b.placeholder) {
        const engine::Size size = picture->getContentSize();
        const engine::Size target = b.placeholder->getContentSize();
        // Guards the divisions below. Each axis is scaled separately, so proportions may change: a
        // 200 by 100 picture on an 80 by 80 placeholder gets 0.4 and 0.8.
        if (size.width > 0 && size.height > 0) {
            auto sprite = engine::Sprite::createWithTexture(picture);
            sprite->setDisplayName(kPictureNamePrefix + id);
            sprite->setPosition(b.placeholder->getPosition());
            sprite->setScaleX(target.width / size.width);
            sprite->setScaleY(target.height / size.height);
            // A second result for the same slot replaces the earlier picture instead of stacking
            // on it.
            if (b.picture) b.picture->removeFromParent();
            addChild(sprite.get(), kPictureZOrder);
            b.picture = sprite.get();
        }
    }
    dowloadImage();
}

void KXGameStartPopup::popupMenuCallback(int tag) {
    // The first press of play or exit wins; nothing here clears the flag, so a double tap cannot
    // start the level twice. An unknown tag does nothing and leaves the popup open.
    if (closing_) return;
    auto* sound = KXSoundController::getSharedInstance();
    if (tag == kPlayTag) {
        closing_ = true;
        sound->playTapSound();
        if (menu_) menu_->setEnabled(false);
        playCurrentLevel();
    } else if (tag == kExitTag) {
        closing_ = true;
        sound->playBackSound();
        KXZSessionController::sharedInstence()->removeAllpowerUps();
        // Must come before the removal, after which there is no parent to ask. Under any other
        // kind of parent the cast gives null and the step is skipped.
        if (auto* map = dynamic_cast<KXZMapLayer*>(getParent())) map->enableMenu();
        // Stays last: the parent may hold the final reference, so no member may be touched
        // afterwards.
        removeFromParentAndCleanup(true);
    }
}

engine::Label* KXGameStartPopup::getNameLabel(Slot slot) const {
    return block(slot).name;
}

engine::Label* KXGameStartPopup::getScoreLabel(Slot slot) const {
    return block(slot).score;
}

engine::Label* KXGameStartPopup::getScoreCaption(Slot slot) const {
    return block(slot).caption;
}

engine::Sprite* KXGameStartPopup::getPlaceholder(Slot slot) const {
    return block(slot).placeholder;
}

// The pointer is borrowed from the scene graph and goes stale when a later picture replaces this
// one, so ask again instead of keeping it.
engine::Sprite* KXGameStartPopup::getPicture(Slot slot) const {
    return block(slot).picture;
}
