#include "screens/KXZLevelEnd.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "game/PlayLevel.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kFontSize = 40;

template <typename... Args>
std::string formatted(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

engine::RefPtr<engine::Sprite> addSprite(engine::Node* parent, const char* frame, engine::Vec2 at,
                                         int z) {
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    parent->addChild(sprite.get(), z);
    return sprite;
}

}  // namespace

engine::RefPtr<engine::Scene> KXZLevelEnd::createScene() {
    return quill::sceneOf<KXZLevelEnd>();
}

engine::RefPtr<KXZLevelEnd> KXZLevelEnd::create() {
    return engine::createAndInit<KXZLevelEnd>();
}

bool KXZLevelEnd::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackKey(this, [this] {
        KXSoundController::getSharedInstance()->playBackSound();
        OnHomeButtonClick();
    });

    KXZSessionController::sharedInstence()->addToScene(this);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("EndScreen.plist");
    addEndScreenItems();
    // An interstitial advert is asked for every time the results show.
    KXSocialAPIController::getSharedInstance()->showAdd();
    return true;
}

void KXZLevelEnd::addEndScreenItems() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = size.width;
    const float h = size.height;
    const float cx = origin.x + w / 2;

    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    const int stage = session->getCurrentStage();
    const int level = session->getCurrentLevelNum();
    const int stars = db->getLevelStars(stage, level);

    auto background = engine::Sprite::create("mainMenuBackground.png");
    background->setPosition(cx, origin.y + h / 2);
    quill::fitToScreenHeight(*background, h);
    addChild(background.get());

    auto panel = addSprite(this, "end_popup_background.png", {cx, origin.y + h / 2}, 1);
    const engine::Rect panelBox = panel->getBoundingBox();

    auto strip = engine::Sprite::createWithSpriteFrameName("end_popup_title_bg.png");
    strip->setPosition(cx, panelBox.getMaxY() - strip->getContentSize().height / 2);
    addChild(strip.get(), 2);
    auto title = engine::Label::create(formatted("Level %d", level + 1), kFont, kFontSize);
    title->setPosition(strip->getPosition());
    addChild(title.get(), 3);

    // Three slots in an arch, the middle one hanging from the title strip.
    auto probe = engine::Sprite::createWithSpriteFrameName("end_dark_star.png");
    const float sw = probe->getContentSize().width;
    const float sh = probe->getContentSize().height;
    const engine::Vec2 middle{cx, strip->getBoundingBox().getMinY() - sh / 2};
    const engine::Vec2 left{middle.x - sw, middle.y - sh / 2};
    const engine::Vec2 right{middle.x + sw, left.y};
    for (const engine::Vec2& slot : {left, middle, right})
        addSprite(this, "end_dark_star.png", slot, 2);
    if (stars > 0) addSprite(this, "popup_star_icon.png", middle, 4);
    if (stars > 1) addSprite(this, "popup_star_icon.png", left, 4);
    if (stars > 2) addSprite(this, "popup_star_icon.png", right, 4);

    const std::string values[] = {
        formatted("%0.2f", static_cast<double>(session->lastRunAccuracy)),
        formatted("%d", session->lastRunCoins),
        formatted("%0.2f", static_cast<double>(db->getLevelWpm(stage, level)))};
    const char* captions[] = {"Accuracy:", "Coins:", "WPM:"};
    float rowY = middle.y - sh / 2 - 0.05f * panelBox.size.height;
    for (int row = 0; row < 3; ++row) {
        auto caption = engine::Label::create(captions[row], kFont, kFontSize);
        caption->setAnchorPoint({1, 0.5f});
        caption->setPosition(origin.x + 0.49f * w, rowY);
        addChild(caption.get(), 2);
        auto value = engine::Label::create(values[row], kFont, kFontSize);
        value->setAnchorPoint({0, 0.5f});
        value->setPosition(origin.x + 0.52f * w, rowY);
        addChild(value.get(), 2);
        rowY -= 0.05f * h;
    }

    struct Button {
        const char* frame;
        int tag;
    };
    std::vector<Button> row{{"end_replay_button.png", kReplayTag}};
    if (stars >= 1) row.push_back({"end_next_button.png", kNextTag});
    row.push_back({"home_button.png", kHomeTag});

    std::vector<engine::RefPtr<engine::MenuItem>> items;
    for (const Button& wanted : row) {
        auto normal = engine::Sprite::createWithSpriteFrameName(wanted.frame);
        auto selected = engine::Sprite::createWithSpriteFrameName(wanted.frame);
        auto item = engine::MenuItemSprite::create(
            normal.get(), selected.get(),
            [this](engine::MenuItem* touched) { endMenuCallback(touched->getTag()); });
        item->setTag(wanted.tag);
        items.push_back(item);
    }
    // Centred on the screen whether two or three buttons show.
    const float firstWidth = items.front()->getContentSize().width;
    float edge = cx - 1.5f * firstWidth;
    if (row.size() == 2) edge += firstWidth / 2;
    const float rowCentreY = panelBox.getMinY() + 0.2f * panelBox.size.height;
    for (const auto& item : items) {
        const float width = item->getContentSize().width;
        item->setPosition(edge + width / 2, rowCentreY);
        edge += width;
    }
    auto menu = engine::Menu::createWithArray(items);
    addChild(menu.get(), 3);
    buttonMenu_ = menu.get();
}

void KXZLevelEnd::endMenuCallback(int tag) {
    if (leaving_) return;
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kReplayTag: {
            sound->playTapSound();
            if (KXDBController::sharedInstence()->getUserLives() < 1) {
                KXZSessionController::sharedInstence()->removeAllpowerUps();
                presentUnlockPopup();
                return;
            }
            leave();
            playCurrentLevel();
            break;
        }
        case kNextTag:
            sound->playTapSound();
            nextButtonAction();
            break;
        case kHomeTag:
            sound->playBackSound();
            OnHomeButtonClick();
            break;
        default:
            break;
    }
}

void KXZLevelEnd::nextButtonAction() {
    auto* session = KXZSessionController::sharedInstence();
    const int stage = session->getCurrentStage();
    const int level = session->getCurrentLevelNum();
    auto* db = KXDBController::sharedInstence();
    // The next stage's lock is not looked at: a won level leads straight on.
    int nextStage = stage, nextLevel = level;
    if (db->getLevelStars(stage, level) != 0) {
        if (level < kLastLevel) {
            nextLevel = level + 1;
        } else if (stage < kLastStage) {
            nextStage = stage + 1;
            nextLevel = 0;
        } else {
            OnHomeButtonClick();
            return;
        }
    }
    // A level costs a life: with none left the lives popup offers one, as replay does, and the
    // player stays on this level's results.
    if (db->getUserLives() < 1) {
        presentUnlockPopup();
        return;
    }
    if (nextStage != stage) session->setCurrentStage(nextStage);
    session->setCurrentLevelNum(nextLevel);
    leave();
    playCurrentLevel();
}

void KXZLevelEnd::OnHomeButtonClick() {
    if (leaving_) return;
    leave();
    quill::Navigation::open(quill::screen::kMainMenu);
}

void KXZLevelEnd::leave() {
    // The next scene swaps in on the next frame; a second touch before that must not build
    // another (a second level would take a second life).
    leaving_ = true;
    if (buttonMenu_) buttonMenu_->setEnabled(false);
}
