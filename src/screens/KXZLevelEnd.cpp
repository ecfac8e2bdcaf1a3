/*
 * Lays out the results of the run just played and turns its buttons into the next scene. The
 * figures are gathered once, during init, from three places: the session for accuracy and coins,
 * the progress records for stored stars and WPM, and the last run's report for the practice flag,
 * the score lines and the missed words. Button taps go through endMenuCallback, while the back key
 * goes straight to OnHomeButtonClick. Each way out calls leave() before it asks for the next
 * scene, and a lack of lives brings up the popup before leave() is reached, so the screen stays
 * usable behind it.
 */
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
#include "game/PracticeLevel.h"
#include "game/RunReport.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kFontSize = 40;
constexpr float kLineFontSize = 21;
constexpr const char* kEllipsis = "\u2026";

// Text past 63 characters is cut, as snprintf stops at the buffer's end; the arguments have to
// match the format, which is not checked here.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The parent holds the sprite from here on; the returned pointer is for callers that still need
// its box, as the panel does.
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
    // The sound is played here because OnHomeButtonClick is silent; the home button plays it in
    // endMenuCallback instead.
    quill::onBackKey(this, [this] {
        KXSoundController::getSharedInstance()->playBackSound();
        OnHomeButtonClick();
    });

    KXZSessionController::sharedInstence()->addToScene(this);
    // The items are built from sprite frames looked up by name, so the atlas is registered before
    // addEndScreenItems runs.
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
    const RunReport& report = lastRunReport();
    const bool practice = report.practice;
    // Practice keeps no stars: its own run's show.
    const int stars = practice ? report.stars.stars : db->getLevelStars(stage, level);

    quill::addScreenBackground(*this, "mainMenuBackground.png", origin, size);

    auto panel = addSprite(this, "end_popup_background.png", {cx, origin.y + h / 2}, 1);
    const engine::Rect panelBox = panel->getBoundingBox();

    auto strip = engine::Sprite::createWithSpriteFrameName("end_popup_title_bg.png");
    strip->setPosition(cx, panelBox.getMaxY() - strip->getContentSize().height / 2);
    addChild(strip.get(), 2);
    // Levels count from 0 in the session and from 1 on screen: level 0 reads "Level 1".
    auto title = engine::Label::create(
        practice ? std::string("Practice") : formatted("Level %d", level + 1), kFont, kFontSize);
    title->setPosition(strip->getPosition());
    addChild(title.get(), 3);

    // Three slots in an arch, the middle one hanging from the title strip.
    auto probe = engine::Sprite::createWithSpriteFrameName("end_dark_star.png");
    // The probe is measured and never added to the screen; the slots below create their own
    // sprites.
    const float sw = probe->getContentSize().width;
    const float sh = probe->getContentSize().height;
    const engine::Vec2 middle{cx, strip->getBoundingBox().getMinY() - sh / 2};
    // The outer slots sit one star width aside and half a star height lower. With a star of 100 by
    // 90 and the middle at (400, 600), left is (300, 555) and right is (500, 555).
    const engine::Vec2 left{middle.x - sw, middle.y - sh / 2};
    const engine::Vec2 right{middle.x + sw, left.y};
    for (const engine::Vec2& slot : {left, middle, right})
        addSprite(this, "end_dark_star.png", slot, 2);
    // Stars fill the middle slot first, then left, then right, so two stars leave the right slot
    // dark. Z-order 4 puts them over the dark stars at 2.
    if (stars > 0) addSprite(this, "popup_star_icon.png", middle, 4);
    if (stars > 1) addSprite(this, "popup_star_icon.png", left, 4);
    if (stars > 2) addSprite(this, "popup_star_icon.png", right, 4);

    // Each value is paired by index with the caption of the same row, so the two arrays have to
    // keep the same order and length as the loop below.
    const std::string values[] = {
        formatted("%0.2f", static_cast<double>(session->lastRunAccuracy)),
        formatted("%d", session->lastRunCoins),
        formatted("%0.2f", static_cast<double>(db->getLevelWpm(stage, level)))};
    const char* captions[] = {"Accuracy:", "Coins:", "WPM:"};
    float rowY = middle.y - sh / 2 - 0.05f * panelBox.size.height;
    for (int row = 0; row < 3; ++row) {
        auto caption = engine::Label::create(captions[row], kFont, kFontSize);
        // Captions end at 0.49 of the width and values start at 0.52, which keeps the gap between
        // them fixed however long either text is.
        caption->setAnchorPoint({1, 0.5f});
        caption->setPosition(origin.x + 0.49f * w, rowY);
        addChild(caption.get(), 2);
        auto value = engine::Label::create(values[row], kFont, kFontSize);
        value->setAnchorPoint({0, 0.5f});
        value->setPosition(origin.x + 0.52f * w, rowY);
        addChild(value.get(), 2);
        rowY -= 0.05f * h;
    }

    // How the stars came, then the words missed, one short line each, inside the panel's
    // border: a line longer than that (large figures) is drawn smaller rather than over it.
    std::vector<std::string> lines = report.stars.lines();
    // Measured with the same font and size the line is drawn in below; with others the words would
    // be cut at the wrong place.
    const std::string missed =
        missedWordsLine(report.missedWords, kLineWidth, [](const std::string& text) {
            return engine::Label::create(text, kFont, kLineFontSize)->getContentSize().width;
        });
    // The row loop has already stepped one row too far, so 0.05 of the height is added back to
    // reach the WPM row before going 0.043 below it.
    float lineY = rowY + 0.05f * h - 0.043f * h;
    // Runs one turn past the score lines on purpose: the turn where i equals lines.size() is the
    // missed words' line, and lines[i] is not read in it.
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        const bool missedLine = i == lines.size();
        if (missedLine && missed.empty()) break;
        auto label = engine::Label::create(missedLine ? missed : lines[i], kFont, kLineFontSize);
        label->setPosition(cx, lineY);
        // Score lines take kScoreLineTag plus their index, which stays apart from kMissedWordsTag
        // as long as there are at most ten of them.
        label->setTag(missedLine ? kMissedWordsTag : kScoreLineTag + static_cast<int>(i));
        if (missedLine) label->setColor({255, 190, 170});
        const float width = label->getContentSize().width;
        if (width > kLineWidth) label->setScale(kLineWidth / width);
        addChild(label.get(), 2);
        lineY -= 0.03f * h;
    }

    struct Button {
        const char* frame;
        int tag;
    };
    // Left to right order of the buttons. Both branches below add at least one, which
    // items.front() relies on.
    std::vector<Button> row;
    if (practice) {
        if (quill::practice::hasPracticeWords())
            row.push_back({"end_replay_button.png", kReplayTag});
        row.push_back({"home_button.png", kMapTag});
    } else {
        row.push_back({"end_replay_button.png", kReplayTag});
        // Outside practice these are the stored stars, not this run's, so a level that already has
        // a star offers Next after a failed run too.
        if (stars >= 1) row.push_back({"end_next_button.png", kNextTag});
        row.push_back({"home_button.png", kHomeTag});
    }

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
    // Starts where a row of three would and moves right for shorter ones. With buttons 100 wide
    // the left edge is cx - 150 for three, cx - 100 for two and cx - 50 for one. The sum takes
    // every button to be as wide as the first.
    float edge = cx - 1.5f * firstWidth;
    if (row.size() == 2) edge += firstWidth / 2;
    if (row.size() == 1) edge += firstWidth;
    const float rowCentreY = panelBox.getMinY() + 0.2f * panelBox.size.height;
    for (const auto& item : items) {
        const float width = item->getContentSize().width;
        item->setPosition(edge + width / 2, rowCentreY);
        edge += width;
    }
    auto menu = engine::Menu::createWithArray(items);
    addChild(menu.get(), 3);
    // A plain pointer, kept so that leave() can shut the buttons; the layer holds the menu as its
    // child.
    buttonMenu_ = menu.get();
}

// The leaving_ test drops touches that arrive after a scene has been asked for.
void KXZLevelEnd::endMenuCallback(int tag) {
    if (leaving_) return;
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kReplayTag: {
            sound->playTapSound();
            if (lastRunReport().practice) {  // practice takes no life
                leave();
                playPracticeLevel();
                return;
            }
            // Tested before leave(), so that the buttons still work once the popup is closed.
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
            // leave() is not called here: OnHomeButtonClick does it, and would return without
            // opening anything if leaving_ were already set.
            OnHomeButtonClick();
            break;
        case kMapTag:
            sound->playBackSound();
            leave();
            quill::Navigation::open(quill::screen::kLevelMap);
            break;
        default:
            break;
    }
}

// Works out the target in local variables and writes it to the session only after the life check.
// A level without a stored star is its own target, so it is played again. From the last level of a
// stage the target is level 0 of the next stage, and after the last stage the main menu opens,
// which needs no life.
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
    // Past the life check, so a player held back by the popup still has this level as the
    // session's current one.
    if (nextStage != stage) session->setCurrentStage(nextStage);
    session->setCurrentLevelNum(nextLevel);
    leave();
    playCurrentLevel();
}

// Tests leaving_ itself because the back key comes here without passing endMenuCallback.
void KXZLevelEnd::OnHomeButtonClick() {
    if (leaving_) return;
    leave();
    quill::Navigation::open(quill::screen::kMainMenu);
}

void KXZLevelEnd::leave() {
    // The next scene swaps in on the next frame; a second touch before that must not build
    // another (a second level would take a second life).
    leaving_ = true;
    // The flag stops the callbacks and the back key; disabling the menu stops the touches
    // themselves.
    if (buttonMenu_) buttonMenu_->setEnabled(false);
}

// With one unit per character and a maxWidth of 20, "cat", "horse" and "tiger" give "Missed: cat,
// horse…": the full line is 25 wide, the one with two words is 18, or 19 with the ellipsis. The
// width comes from the caller's function, so no font is needed here.
std::string KXZLevelEnd::missedWordsLine(const std::vector<std::string>& words, float maxWidth,
                                         const std::function<float(const std::string&)>& measure) {
    if (words.empty()) return {};
    const std::string caption = "Missed: ";
    std::string all = caption;
    for (std::size_t i = 0; i < words.size(); ++i) all += (i ? ", " : "") + words[i];
    if (measure(all) <= maxWidth) return all;
    // The most words that fit with the ellipsis after them; at least the first, cut if need be.
    std::string line = caption + words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string longer = line + ", " + words[i];
        // The ellipsis is measured along with each candidate, since the line returned will carry
        // it.
        if (measure(longer + kEllipsis) > maxWidth) break;
        line = longer;
    }
    // Takes effect when even the first word is too wide, as words added above were checked to fit.
    // It stops before eating into the caption.
    while (line.size() > caption.size() + 1 && measure(line + kEllipsis) > maxWidth) {
        // A whole character goes, never half of one.
        while ((static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
        // Removes the character's first byte after the loop above took its continuation bytes: a
        // two-byte "é" loses one byte there and one here.
        line.pop_back();
    }
    return line + kEllipsis;
}
