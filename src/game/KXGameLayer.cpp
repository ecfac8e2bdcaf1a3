#include "game/KXGameLayer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/action/FadeOut.h"
#include "engine/backend/InputEvent.h"
#include "engine/base/Log.h"
#include "engine/resource/Plist.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/service/SettingsStore.h"
#include "game/KXGameAnimations.h"
#include "game/KXGameLayerShared.h"
#include "game/KXParagraph.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kWpmFontSize = 40;
constexpr float kFieldFontSize = 35;
constexpr float kCountdownFontSize = 300;
constexpr int kCountdownZ = 99999;
constexpr int kInputMenuZ = 999;
constexpr int kTextFieldZ = 99995;
constexpr float kParagraphMargin = 50;
constexpr int kStreakForReward = 5;
constexpr int kHurryUpAfterSeconds = 5;

std::string frameForStage(const char* format, int stage) {
    char name[64];
    std::snprintf(name, sizeof name, format, stage + 1);
    return name;
}

std::string wpmText(float wpm) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(wpm));
    return text;
}

/// Characters, not bytes: one key typing a non-ASCII letter is still one character.
std::size_t utf8Characters(const char* text, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

namespace level_detail {

KXGameLayer*& paragraphOwner() {
    static KXGameLayer* owner = nullptr;
    return owner;
}

}  // namespace level_detail

engine::RefPtr<engine::Scene> KXGameLayer::createScene() {
    // A level that fails to build still yields a scene, only an empty one: every caller hands
    // the result straight to replaceScene.
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->addChild(layer.get());
    return scene;
}

engine::RefPtr<KXGameLayer> KXGameLayer::create() {
    engine::RefPtr<KXGameLayer> layer(new KXGameLayer);
    if (!layer->init()) return nullptr;
    return layer;
}

KXGameLayer::~KXGameLayer() {
    auto* notifications = engine::NotificationCenter::getInstance();
    notifications->removeObserver(this, "BACK");
    notifications->removeObserver(this, "GAME_OVER");
    KXSocialAPIController::getSharedInstance()->nullifyDelegate();
    engine::logVerbose("KXGameLayer: destroyed");
    // A finished level stopped its effects at game over and then started the win sound, which
    // must play out over the level end; only a level left early still has effects to stop.
    if (!over_) KXSoundController::getSharedInstance()->stopAllEffects();
    // A replay from the pause popup hands the paragraph to the next level before this layer
    // goes; only the layer that still owns it may release it.
    if (level_detail::paragraphOwner() == this) {
        KXParagraph::releaseParagraph();
        level_detail::paragraphOwner() = nullptr;
    }
    unscheduleAllCallbacks();
    if (textField_) {
        textField_->setDelegate(nullptr);
        textField_->detachWithIME();
    }
    if (gestureRecognizer_) {
        gestureRecognizer_->setDelegate(nullptr);
        // The background's touch listener holds the recognizer too; let it go while this
        // layer still holds one, so the recognizer never dies inside the dispatcher's sweep.
        if (background_)
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(
                background_);
    }
    if (hud_) hud_->setHudDelegate(nullptr);
}

bool KXGameLayer::init() {
    if (!engine::Layer::init()) return false;
    countdownRunning_ = false;

    auto* director = engine::Director::getInstance();
    auto* notifications = engine::NotificationCenter::getInstance();
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, engine::Event*) {
        if (code == engine::kKeyCodeBack)
            engine::NotificationCenter::getInstance()->postNotification("BACK");
    };
    auto backKeyNode = engine::Node::create();
    backKeyNode_ = backKeyNode.get();
    addChild(backKeyNode_);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, backKeyNode_);
    notifications->addObserver(this, [this](engine::Ref*) { backButtonPressed(); }, "BACK");

    KXZSessionController::sharedInstence()->addToScene(this);

    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("HudItems.plist");
    frames->addSpriteFramesWithFile("PausePopup.plist");

    winSize_ = director->getWinSize();
    notifications->addObserver(this, [this](engine::Ref*) { gameOver(); }, "GAME_OVER");

    auto* db = KXDBController::sharedInstence();
    lifeTaken_ = db->getUserLives() > 0;
    db->updateLives(db->getUserLives() - 1);
    if (db->getUserLives() < 0) db->updateLives(0);

    addGameLayerItems();
    return true;
}

std::vector<std::string> KXGameLayer::readParagraphWords(int stage, int level) const {
    const engine::Value root = engine::plist::readFile("ParagraphText.plist");
    const int character = engine::SettingsStore::getInstance()->getIntegerForKey("CHARACTER", 1);
    // Only 2 has a story of its own; any other value reads the first story line.
    const engine::Value& story = root[character == 2 ? "Story Line 2" : "Story Line 1"];
    char stageKey[32];
    std::snprintf(stageKey, sizeof stageKey, "Stage %d", stage);
    const engine::Value& levels = story[stageKey];
    engine::logVerbose("Levels %ld", static_cast<long>(levels.size()));
    if (levels.getType() != engine::Value::Type::Vector || level < 0 ||
        static_cast<std::size_t>(level) >= levels.size()) {
        engine::log("KXGameLayer: no paragraph for stage %d level %d in ParagraphText.plist",
                    stage, level);
        return {};
    }
    std::istringstream text(levels[static_cast<std::size_t>(level)].asString());
    std::vector<std::string> words;
    for (std::string word; std::getline(text, word, ' ');)
        if (!word.empty()) words.push_back(word);
    if (words.empty())
        engine::log("KXGameLayer: the paragraph of stage %d level %d has no words", stage, level);
    return words;
}

void KXGameLayer::addGameLayerItems() {
    auto* session = KXZSessionController::sharedInstence();
    const int s = session->getCurrentStage();
    const int l = session->getCurrentLevelNum();
    const float W = winSize_.width, H = winSize_.height;

    targetWPM_ = static_cast<float>(10 + 3 * s + std::min(l, 9));

    auto background = engine::Sprite::create(frameForStage("gpBackground_%d.png", s));
    background->setPosition(W / 2, H / 2);
    if (background->getContentSize().height > 0)
        background->setScaleY(H / background->getContentSize().height);
    background_ = background.get();
    addChild(background_);

    auto textBackground =
        engine::Sprite::createWithSpriteFrameName(frameForStage("textBackground_%d.png", s));
    textBackground->setAnchorPoint({0.5f, 1});
    textBackground->setPosition(W / 2, 0.88f * H);
    textBackground_ = textBackground.get();
    addChild(textBackground_);
    const engine::Rect textBox = textBackground_->getBoundingBox();

    auto panel = engine::ColorLayer::create({255, 255, 255, 0}, textBox.size.width,
                                            textBox.size.height);
    panel->setPosition(W / 2 - textBox.size.width / 2,
                       textBackground_->getPositionY() - textBox.size.height);
    paragraphPanel_ = panel.get();
    addChild(paragraphPanel_);

    const std::string fieldFrame = frameForStage("tfBackground_%d.png", s);
    auto inputBox = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(fieldFrame).get(),
        engine::Sprite::createWithSpriteFrameName(fieldFrame).get(),
        [this](engine::MenuItem*) { onMenuClick(); });
    const engine::Size boxSize = inputBox->getContentSize();
    inputBox->setPosition(textBox.getMinX() + boxSize.width / 2,
                          textBox.getMinY() - 20 - boxSize.height / 2);
    auto menu = engine::Menu::create(inputBox);
    menu->setPosition(0, 0);
    menu_ = menu.get();
    addChild(menu_, kInputMenuZ, kInputMenuTag);

    auto wpmPanel =
        engine::Sprite::createWithSpriteFrameName(frameForStage("wpmBackground_%d.png", s));
    wpmPanel->setPosition(textBox.getMaxX() - wpmPanel->getContentSize().width / 2,
                          inputBox->getPositionY());
    addChild(wpmPanel.get());
    auto wpmLabel = engine::Label::create(wpmText(0), kFont, kWpmFontSize);
    wpmLabel->setColor(session->getTextColor());
    wpmLabel->setPosition(wpmPanel->getPosition());
    wpmLabel->setTag(kWpmLabelTag);
    wpmLabel_ = wpmLabel.get();
    addChild(wpmLabel_);

    auto field = engine::TextField::create("", {boxSize.width - 80, boxSize.height},
                                           engine::TextAlignment::Left, kFont, kFieldFontSize);
    field->setSecureTextEntry(false);
    field->setPosition(inputBox->getPosition());
    field->setDelegate(this);
    textField_ = field.get();
    addChild(textField_, kTextFieldZ, kTextFieldTag);

    paragraph_ = KXParagraph::getSharedInstance();
    level_detail::paragraphOwner() = this;
    addChild(paragraph_);

    std::vector<std::string> words = readParagraphWords(s, l);
    paragraphMissing_ = words.empty();
    paragraph_->setParagraphText(words);
    engine::logVerbose("Paragraph Set");
    paragraph_->showTextInLayer(paragraphPanel_, kParagraphMargin, kParagraphMargin);
    if (!paragraphMissing_) paragraph_->setCurrentStageAndLevel(s + 1, l + 1);
    totalWords_ = paragraph_->getTotalNumberOfWords();

    auto hud = KXHudLayer::create();
    hud_ = hud.get();
    hud_->setPBGRef(paragraphPanel_);
    hud_->setHudDelegate(this);
    addChild(hud_, 0, KXHudLayer::kHudTag);

    totalSeconds_ = static_cast<int>(static_cast<float>(totalWords_) / targetWPM_ * 60.0f);
    remainingSeconds_ = totalSeconds_;

    showParticle();

    introductionIndex_ = 0;
    hud_->dissabelHudLayer();

    gestureRecognizer_ = GestureRecognizer::create();
    gestureRecognizer_->setTouchRect({0, 0}, W, H);
    gestureRecognizer_->addTouchListenersToNode(background_);
    gestureRecognizer_->setDelegate(this);

    if (paragraphMissing_) {
        abandonUnreadableLevel(s, l);
        return;
    }
    showTutorial();
}

void KXGameLayer::abandonUnreadableLevel(int stage, int level) {
    engine::log("KXGameLayer: stage %d level %d cannot be played; nothing is lost",
                stage, level);
    // Only a life actually taken goes back: starting with none must not earn one.
    auto* db = KXDBController::sharedInstence();
    if (lifeTaken_)
        db->updateLives(std::min(db->getUserLives() + 1, KXZSessionController::kMaxLives));
    over_ = true;
    menu_->setEnabled(false);
    scheduleOnce(
        [](float) {
            quill::Navigation::open(quill::screen::kStageSelection);
        },
        "abandonUnreadableLevel", 0);
}

void KXGameLayer::startCounting() {
    auto label = engine::Label::create("3", "Arial", kCountdownFontSize);
    label->setColor(engine::Color3B::WHITE);
    label->setPosition(winSize_.width / 2, winSize_.height / 2);
    countdownLabel_ = label.get();
    addChild(countdownLabel_, kCountdownZ, kCountdownLabelTag);
    countdownRunning_ = true;
    schedule([this](float) { updateStartCounter(); }, "updateStartCounter", 1.0f, 3, 1.0f);
}

void KXGameLayer::updateStartCounter() {
    switch (countdownValue_) {
        case 2:
            countdownLabel_->setString("2");
            break;
        case 1:
            countdownLabel_->setString("1");
            break;
        case 0:
            unschedule("updateStartCounter");
            countdownLabel_->setString("GO!");
            countdownLabel_->runAction(engine::FadeOut::create(0.2f));
            startGame();
            break;
        default:
            break;
    }
    reorderChild(countdownLabel_, kCountdownZ);
    --countdownValue_;
}

void KXGameLayer::startGame() {
    countdownRunning_ = false;
    textField_->attachWithIME();
    hud_->enableHudLayer();
    if (!started_) {
        hud_->startDeactivatingTypeTwoPowerups();
        startTypingClock();
    }
}

void KXGameLayer::startTypingClock() {
    started_ = true;
    startSecond_ = engine::Director::getInstance()->getClock()->nowSeconds();
    schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
}

bool KXGameLayer::onTextFieldInsertText(engine::TextField* field, const char* text,
                                        std::size_t length) {
    if (utf8Characters(text, length) >= 2) return true;
    field->setTextColor({255, 255, 255, 255});
    if (!started_) startTypingClock();
    if (!(length == 1 && text[0] == ' ')) return false;

    // Copied: an accepted last word ends the level inside checkForWord.
    const std::string typed = field->getString();
    if (paragraph_->checkForWord(typed.c_str())) {
        field->setString("");
        onWordAccepted();
    } else {
        onWordRefused();
    }
    return true;
}

void KXGameLayer::onWordAccepted() {
    ++correctWords_;
    ++streak_;
    if (streak_ >= kStreakForReward) {
        streak_ = 0;
        ++streakRewards_;
        ++remainingSeconds_;
        ++wellDoneCount_;
        if (streakRewards_ >= 2) {
            streakRewards_ = 0;
            ++hotDamnCount_;
            if (wellDoneCount_ > 0) --wellDoneCount_;
            ++remainingSeconds_;
            present("Hot Damn!");
        } else {
            present("Well Done!");
        }
    }
    showProgress();
}

void KXGameLayer::onWordRefused() {
    KXSoundController::getSharedInstance()->playWrongBuzz();
    textField_->setTextColor({255, 0, 0, 255});
    ++wrongWords_;
    streak_ = 0;
    streakRewards_ = 0;
}

void KXGameLayer::showProgress() {
    if (totalWords_ > 0)
        hud_->updateProgress(static_cast<float>(correctWords_) / static_cast<float>(totalWords_));
}

void KXGameLayer::present(const char* text) {
    auto presentation = KXGameAnimations::create();
    if (!presentation) return;
    addChild(presentation.get(), kPresentationZ);
    presentation->presentCharacterWithText(text);
}

bool KXGameLayer::onTextFieldDeleteBackward(engine::TextField*, const char*, std::size_t) {
    return false;
}

void KXGameLayer::onMenuClick() {
    if (started_) textField_->attachWithIME();
}

void KXGameLayer::updateWPM() {
    if (over_) return;
    const long long elapsed =
        engine::Director::getInstance()->getClock()->nowSeconds() - startSecond_;
    // Right after an early time freeze the start lies ahead of the clock: no speed yet.
    wpm_ = elapsed > 0 ? static_cast<float>(correctWords_) / (static_cast<float>(elapsed) / 60.0f)
                       : 0.0f;
    wpmLabel_->setString(wpmText(wpm_));

    --remainingSeconds_;
    const float total = static_cast<float>(totalSeconds_);
    hud_->updateTimer((total - static_cast<float>(remainingSeconds_)) / total);
    if (remainingSeconds_ < 1) {
        gameOver();
        return;
    }
    const float used = total - static_cast<float>(remainingSeconds_);
    if (used >= total * jailThreshold_) activateJail(total * (1 - jailThreshold_));
    if (targetWPM_ > wpm_ && !hurryUpShown_ && used > kHurryUpAfterSeconds) {
        hurryUpShown_ = true;
        present("Hurry Up!");
    }
}
