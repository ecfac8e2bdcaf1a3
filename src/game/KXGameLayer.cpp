#include "game/KXGameLayer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/resource/Plist.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/service/SettingsStore.h"
#include "game/DifficultySchedule.h"
#include "game/KXCountdown.h"
#include "game/KXGameAnimations.h"
#include "game/KXParagraph.h"
#include "game/LevelResultStore.h"
#include "game/LevelTextures.h"
#include "game/ParagraphText.h"
#include "game/PowerupType.h"
#include "game/PracticeLevel.h"
#include "game/RunReport.h"
#include "game/Utf8.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr int kCountdownZ = 99999;
constexpr float kParagraphMargin = 50;
constexpr int kHurryUpAfterSeconds = 5;
constexpr float kJailThreshold = 0.85f;

// Set while the practice scene is built: init reads it, as a layer takes no arguments.
bool buildingPractice = false;

}  // namespace

engine::RefPtr<engine::Scene> KXGameLayer::createScene() {
    return quill::sceneOf<KXGameLayer>();
}

engine::RefPtr<engine::Scene> KXGameLayer::createPracticeScene() {
    buildingPractice = true;
    auto scene = quill::sceneOf<KXGameLayer>();
    buildingPractice = false;
    return scene;
}

engine::RefPtr<KXGameLayer> KXGameLayer::create() {
    return engine::createAndInit<KXGameLayer>();
}

KXGameLayer::~KXGameLayer() {
    // The engine drops this layer's observers and listeners as it goes.
    KXSocialAPIController::getSharedInstance()->nullifyDelegate();
    engine::logVerbose("KXGameLayer: destroyed");
    // A finished level stopped its effects at game over and then started the win sound, which
    // must play out over the level end; only a level left early still has effects to stop.
    if (!over_) KXSoundController::getSharedInstance()->stopAllEffects();
    // A replay from the pause popup hands the paragraph on before this layer goes.
    if (KXParagraph::isSharedInstance(paragraph_)) KXParagraph::releaseParagraph();
    unscheduleAllCallbacks();
    if (layout_.textField) {
        layout_.textField->setDelegate(nullptr);
        layout_.textField->detachWithIME();
    }
    if (gestureRecognizer_) gestureRecognizer_->detachFromNode(layout_.background);
    if (hud_) hud_->setHudDelegate(nullptr);
    level_textures::releaseOnNextFrame();
}

bool KXGameLayer::init() {
    if (!engine::Layer::init()) return false;
    auto* director = engine::Director::getInstance();
    auto* notifications = engine::NotificationCenter::getInstance();
    auto backKeyNode = engine::Node::create();
    backKeyNode_ = backKeyNode.get();
    addChild(backKeyNode_);
    quill::onBackKey(backKeyNode_,
                     [] { engine::NotificationCenter::getInstance()->postNotification("BACK"); });
    notifications->addObserver(
        this, [this](engine::Ref*) { backButtonPressed(); }, "BACK");

    KXZSessionController::sharedInstence()->addToScene(this);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("HudItems.plist");
    frames->addSpriteFramesWithFile("PausePopup.plist");
    winSize_ = director->getWinSize();
    notifications->addObserver(
        this, [this](engine::Ref*) { gameOver(); }, "GAME_OVER");

    practice_ = buildingPractice;
    // Practice is free: it takes no life.
    auto* db = KXDBController::sharedInstence();
    if (!practice_) {
        lifeTaken_ = db->getUserLives() > 0;
        db->updateLives(std::max(db->getUserLives() - 1, 0));
    }

    addGameLayerItems();
    return true;
}

void KXGameLayer::addGameLayerItems() {
    auto* session = KXZSessionController::sharedInstence();
    const int s = session->getCurrentStage();
    const int l = session->getCurrentLevelNum();

    layout_ = buildLevelLayout(this, winSize_, s, session->getTextColor(),
                               {kInputMenuTag, kTextFieldTag, kWpmLabelTag},
                               [this] { onMenuClick(); }, this);
    coach_.addSlot(this);

    // A level opened by name over a running one is built before the older goes: the shared
    // paragraph is still that level's child, and goes with it, so this level takes a new one.
    if (KXParagraph::getSharedInstance()->getParent()) KXParagraph::releaseParagraph();
    paragraph_ = KXParagraph::getSharedInstance();
    addChild(paragraph_);
    const int character = engine::SettingsStore::getInstance()->getIntegerForKey("CHARACTER", 1);
    const std::vector<std::string> words =
        practice_ ? quill::practice::storedParagraph()
                  : paragraphWords(engine::plist::readFile("ParagraphText.plist"), s, l, character);
    paragraphMissing_ = words.empty();
    paragraph_->setParagraphText(words);
    engine::logVerbose("Paragraph Set");
    paragraph_->showTextInLayer(layout_.paragraphPanel, kParagraphMargin, kParagraphMargin);
    // Practice is about the words: no hurdles over them.
    if (!paragraphMissing_ && !practice_) paragraph_->setCurrentStageAndLevel(s + 1, l + 1);
    totalWords_ = paragraph_->getTotalNumberOfWords();

    auto hud = KXHudLayer::create();
    hud_ = hud.get();
    hud_->setPBGRef(layout_.paragraphPanel);
    hud_->setHudDelegate(this);
    addChild(hud_, 0, KXHudLayer::kHudTag);
    if (!paragraphMissing_)
        coach_.addKeyboard(winSize_, layout_, *hud_, [this] {
            return KXTypingCoach::Progress{paragraph_->getCurrentWordText(),
                                           layout_.textField->getString()};
        });
    auto powerups = KXLevelPowerups::create(this);
    powerups_ = powerups.get();
    addChild(powerups_);
    // Practice runs against the first level's gentle budget.
    score_ = LevelScore(totalWords_, practice_ ? DifficultySchedule::targetWpm(0, 0)
                                               : DifficultySchedule::targetWpm(s, l));

    showParticle();
    introductionIndex_ = 0;
    hud_->dissabelHudLayer();

    gestureRecognizer_ = GestureRecognizer::create();
    gestureRecognizer_->setTouchRect({0, 0}, winSize_.width, winSize_.height);
    gestureRecognizer_->addTouchListenersToNode(layout_.background);
    gestureRecognizer_->setDelegate(this);

    if (paragraphMissing_) {
        abandonUnreadableLevel(s, l);
        return;
    }
    showTutorial();
}

void KXGameLayer::abandonUnreadableLevel(int stage, int level) {
    engine::log("KXGameLayer: stage %d level %d cannot be played; nothing is lost", stage, level);
    // Only a life actually taken goes back: starting with none must not earn one.
    auto* db = KXDBController::sharedInstence();
    if (lifeTaken_)
        db->updateLives(std::min(db->getUserLives() + 1, KXZSessionController::kMaxLives));
    over_ = true;
    layout_.inputMenu->setEnabled(false);
    // A practice with no words left to practise goes back to the map it came from.
    const char* back = practice_ ? quill::screen::kLevelMap : quill::screen::kStageSelection;
    scheduleOnce([back](float) { quill::Navigation::open(back); }, "abandonUnreadableLevel", 0);
}

void KXGameLayer::startCounting() {
    auto countdown = KXCountdown::create(winSize_);
    countdownLabel_ = countdown.get();
    addChild(countdownLabel_, kCountdownZ, kCountdownLabelTag);
    countdownRunning_ = true;
    schedule([this](float) { updateStartCounter(); }, "updateStartCounter", 1.0f, 3, 1.0f);
}

void KXGameLayer::updateStartCounter() {
    if (!countdownLabel_->advance()) return;
    unschedule("updateStartCounter");
    startGame();
}

void KXGameLayer::startGame() {
    countdownRunning_ = false;
    layout_.textField->attachWithIME();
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
    // Characters, not bytes: one key typing a non-ASCII letter is still one character.
    if (quill::countUtf8Characters(std::string_view(text, length)) >= 2) return true;
    coach_.characterTyped(std::string_view(text, length));
    field->setTextColor({255, 255, 255, 255});
    if (!started_) startTypingClock();
    const std::optional<std::string> word = paragraph_->getCurrentWordText();
    if (word) mistakes_.characterTyped(*word, field->getString(), std::string_view(text, length));
    if (!(length == 1 && text[0] == ' ')) return false;

    // Copied: an accepted last word ends the level inside checkForWord.
    const std::string typed = field->getString();
    if (paragraph_->checkForWord(typed.c_str())) {
        mistakes_.wordAccepted(typed);
        field->setString("");
        onWordAccepted();
    } else {
        if (word) mistakes_.wordRefused(*word, typed);
        onWordRefused();
    }
    return true;
}

void KXGameLayer::onWordAccepted() {
    switch (score_.wordAccepted()) {
        case LevelScore::Reward::WellDone:
            present("Well Done!");
            break;
        case LevelScore::Reward::HotDamn:
            present("Hot Damn!");
            break;
        case LevelScore::Reward::None:
            break;
    }
    showProgress();
}

void KXGameLayer::onWordRefused() {
    KXSoundController::getSharedInstance()->playWrongBuzz();
    layout_.textField->setTextColor({255, 0, 0, 255});
    score_.wordRefused();
}

void KXGameLayer::showProgress() {
    if (totalWords_ > 0)
        hud_->updateProgress(static_cast<float>(score_.getCorrectWords()) /
                             static_cast<float>(totalWords_));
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
    if (started_) layout_.textField->attachWithIME();
}

void KXGameLayer::updateWPM() {
    if (over_) return;
    const long long now = engine::Director::getInstance()->getClock()->nowSeconds();
    layout_.wpmLabel->setString(wpmText(score_.measureWpm(now - startSecond_)));
    const bool timeUp = score_.secondPassed();
    hud_->updateTimer(score_.usedShare());
    if (timeUp) {
        gameOver();
        return;
    }
    const float total = static_cast<float>(score_.getTotalSeconds());
    const float used = total - static_cast<float>(score_.getRemainingSeconds());
    if (used >= total * kJailThreshold) activateJail(total * (1 - kJailThreshold));
    if (score_.getTargetWpm() > score_.getWpm() && !hurryUpShown_ && used > kHurryUpAfterSeconds) {
        hurryUpShown_ = true;
        present("Hurry Up!");
    }
}

void KXGameLayer::gameOver() {
    if (over_) return;
    over_ = true;
    unschedule("updateWPM");
    KXSoundController::getSharedInstance()->stopAllEffects();
    engine::NotificationCenter::getInstance()->removeObserver(this, "GAME_OVER");
    storeResults();
    quill::Navigation::open(quill::screen::kLevelEnd);
}

void KXGameLayer::storeResults() {
    auto* session = KXZSessionController::sharedInstence();
    const int s = session->getCurrentStage();
    const int l = session->getCurrentLevelNum();
    const LevelResult result = levelResult(
        score_, s, l, practice_ ? 0 : KXDBController::sharedInstence()->getLevelStars(s, l));
    stars_ = practice_ ? result.runStars : result.stars;
    if (result.won) KXSoundController::getSharedInstance()->playWinSound();
    lastRunReport() = {practice_, starBreakdown(score_), mistakes_.missedWords()};
    const RunTyping typing{mistakes_.keyTallies(), mistakes_.wordMisses(practice_)};
    if (practice_)
        storePracticeResult(result, typing);
    else
        storeLevelResult(result, typing);
}
