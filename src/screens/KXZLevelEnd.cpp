#include "screens/KXZLevelEnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/NumberText.h"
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

// The title and the result rows, which end their captions and start their values at these
// shares of the width: the first row a twentieth of the panel's height under the stars, each
// next a twentieth of the screen's lower.
constexpr quill::TextStyle kTextStyle{40};
constexpr float kCaptionsRightX = 0.49f;
constexpr float kValuesLeftX = 0.52f;
constexpr float kRowsGap = 0.05f;
constexpr float kRowStep = 0.05f;
// The lines under the rows, the missed words in their own tint: the first this share of the
// screen's height under the last row's step, each next this share lower.
constexpr quill::TextStyle kLineStyle{21};
constexpr engine::Color3B kMissedColour{255, 190, 170};
constexpr const char* kEllipsis = "\u2026";
constexpr float kFirstLineDrop = 0.043f;
constexpr float kLineStep = 0.03f;
// A lost run says why, larger than the lines above it, a line's step below them.
constexpr quill::TextStyle kTimeUpStyle{32, quill::HouseFont::kText, {255, 150, 120}};
// The button row's centre, this share of the panel's height above its bottom.
constexpr float kButtonRowY = 0.2f;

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
    const quill::ScreenFrame frame = quill::ScreenFrame::visible();
    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    const int stage = session->getCurrentStage();
    const int level = session->getCurrentLevelNum();
    const RunReport& report = lastRunReport();
    // Practice keeps no stars: its own run's show.
    const int stars = report.practice ? report.stars.stars : db->getLevelStars(stage, level);

    quill::addScreenBackground(*this, "mainMenuBackground.png", frame.origin, frame.size);
    const Panel panel = addPanel(
        frame, report.practice ? std::string("Practice") : quill::formatted("Level %d", level + 1));
    const float starsBottom = addStars(panel, stars);
    const float lastRowY = addResultRows(
        frame, starsBottom - kRowsGap * panel.box.size.height,
        {quill::formatted("%0.2f", static_cast<double>(session->lastRunAccuracy)),
         quill::groupedNumber(session->lastRunCoins),
         quill::formatted("%0.2f", static_cast<double>(db->getLevelWpm(stage, level)))});
    const float nextLineY = addScoreLines(frame, lastRowY, report);
    // A run ends short of the paragraph only when its time runs out: it earns no star.
    if (report.stars.stars == 0)
        quill::addHouseLabel(*this, kTimeUpText, kTimeUpStyle, {frame.centreX(), nextLineY}, 2)
            ->setTag(kTimeUpTag);
    addButtonRow(panel, stars);
}

KXZLevelEnd::Panel KXZLevelEnd::addPanel(const quill::ScreenFrame& frame,
                                         const std::string& title) {
    Panel panel;
    panel.box = quill::addFrameSprite(*this, "end_popup_background.png",
                                      {frame.centreX(), frame.centreY()}, 1)
                    ->getBoundingBox();
    panel.centreX = frame.centreX();
    // The title strip along the panel's top edge, the title on it.
    const float stripHeight = quill::frameSize("end_popup_title_bg.png").height;
    engine::Sprite* strip = quill::addFrameSprite(
        *this, "end_popup_title_bg.png", {panel.centreX, panel.box.getMaxY() - stripHeight / 2}, 2);
    quill::addHouseLabel(*this, title, kTextStyle, strip->getPosition(), 3);
    panel.stripBottom = strip->getBoundingBox().getMinY();
    return panel;
}

float KXZLevelEnd::addStars(const Panel& panel, int stars) {
    // Three slots in an arch, the middle one hanging from the title strip.
    const engine::Size star = quill::frameSize("end_dark_star.png");
    const engine::Vec2 middle{panel.centreX, panel.stripBottom - star.height / 2};
    const engine::Vec2 left{middle.x - star.width, middle.y - star.height / 2};
    const engine::Vec2 right{middle.x + star.width, left.y};
    for (const engine::Vec2& slot : {left, middle, right})
        quill::addFrameSprite(*this, "end_dark_star.png", slot, 2);
    if (stars > 0) quill::addFrameSprite(*this, "popup_star_icon.png", middle, 4);
    if (stars > 1) quill::addFrameSprite(*this, "popup_star_icon.png", left, 4);
    if (stars > 2) quill::addFrameSprite(*this, "popup_star_icon.png", right, 4);
    return middle.y - star.height / 2;
}

float KXZLevelEnd::addResultRows(const quill::ScreenFrame& frame, float firstRowY,
                                 const std::vector<std::string>& values) {
    const char* captions[] = {"Accuracy:", "Coins:", "WPM:"};
    float rowY = firstRowY;
    for (std::size_t row = 0; row < values.size(); ++row) {
        quill::addHouseLabel(*this, captions[row], kTextStyle.anchoredAt({1, 0.5f}),
                             {frame.x(kCaptionsRightX), rowY}, 2);
        quill::addHouseLabel(*this, values[row], kTextStyle.anchoredAt({0, 0.5f}),
                             {frame.x(kValuesLeftX), rowY}, 2);
        rowY -= kRowStep * frame.size.height;
    }
    return rowY;
}

float KXZLevelEnd::addScoreLines(const quill::ScreenFrame& frame, float rowsEnd,
                                 const RunReport& report) {
    // How the stars came, then the words missed, one short line each, inside the panel's
    // border: a line longer than that (large figures) is drawn smaller rather than over it.
    std::vector<std::string> lines = report.stars.lines();
    const std::string missed =
        missedWordsLine(report.missedWords, kLineWidth, [](const std::string& text) {
            return quill::houseLabel(text, kLineStyle)->getContentSize().width;
        });
    const float h = frame.size.height;
    float lineY = rowsEnd + kRowStep * h - kFirstLineDrop * h;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        const bool missedLine = i == lines.size();
        if (missedLine && missed.empty()) break;
        engine::Label* label =
            quill::addHouseLabel(*this, missedLine ? missed : lines[i],
                                 missedLine ? kLineStyle.tinted(kMissedColour) : kLineStyle,
                                 {frame.centreX(), lineY}, 2);
        label->setTag(missedLine ? kMissedWordsTag : kScoreLineTag + static_cast<int>(i));
        const float width = label->getContentSize().width;
        if (width > kLineWidth) label->setScale(kLineWidth / width);
        lineY -= kLineStep * h;
    }
    return lineY;
}

void KXZLevelEnd::addButtonRow(const Panel& panel, int stars) {
    struct Button {
        const char* frame;
        int tag;
    };
    std::vector<Button> row;
    if (lastRunReport().practice) {
        if (quill::practice::hasPracticeWords())
            row.push_back({"end_replay_button.png", kReplayTag});
        row.push_back({"home_button.png", kMapTag});
    } else {
        row.push_back({"end_replay_button.png", kReplayTag});
        if (stars >= 1) row.push_back({"end_next_button.png", kNextTag});
        row.push_back({"home_button.png", kHomeTag});
    }
    std::vector<engine::RefPtr<engine::MenuItem>> items;
    for (const Button& wanted : row) {
        items.push_back(quill::frameButton(
            wanted.frame, wanted.tag,
            [this](engine::MenuItem* touched) { endMenuCallback(touched->getTag()); }));
        focus_.add(items.back().get());
    }
    // The keyboard starts on Next when the level was won, else on Replay.
    const bool hasNext =
        std::any_of(row.begin(), row.end(), [](const Button& b) { return b.tag == kNextTag; });
    for (const auto& item : items)
        item->setMainAction(item->getTag() == (hasNext ? kNextTag : kReplayTag));
    // Centred on the screen whether one, two or three buttons show.
    buttonMenu_ =
        quill::addButtonRow(*this, items, panel.centreX,
                            panel.box.getMinY() + kButtonRowY * panel.box.size.height, 0, 3);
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

void KXZLevelEnd::nextButtonAction() {
    auto* session = KXZSessionController::sharedInstence();
    const int stage = session->getCurrentStage();
    const int level = session->getCurrentLevelNum();
    auto* db = KXDBController::sharedInstence();
    int nextStage = stage, nextLevel = level;
    if (db->getLevelStars(stage, level) != 0) {
        if (level < kLastLevel) {
            nextLevel = level + 1;
        } else if (stage < kLastStage) {
            // A locked stage is opened by its stars or its diamonds, never by a won level.
            if (db->getStageStatus(stage + 1) == 0) {
                presentStageLock(stage + 1);
                return;
            }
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

void KXZLevelEnd::presentStageLock(int stage) {
    popups_.showStageForm(quill::Ledger::stageStars(stage), [stage] {
        // The player touches Next again to go on.
        if (!quill::Ledger::unlockStage(stage)) return;
        quill::confirmStageUnlocked(stage);
        KXSocialAPIController::getSharedInstance()->updateDataOnParse();
    });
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
