#include "game/KXGameLayer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/backend/InputEvent.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/DifficultySchedule.h"
#include "game/KXCountdown.h"
#include "game/KXGameAnimations.h"
#include "game/KXLevelPowerups.h"
#include "game/KXParagraph.h"
#include "game/KXPausePopup.h"
#include "game/LevelEffects.h"
#include "game/LevelParagraph.h"
#include "game/LevelResultStore.h"
#include "game/LevelTextures.h"
#include "game/PlayLevel.h"
#include "game/PowerupType.h"
#include "game/StageAtmosphere.h"
#include "game/Utf8.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr int kCountdownZ = 99999;
constexpr int kJailZ = 9999999;

// Set while the practice scene is built: init reads it, as a layer takes no arguments.
bool buildingPractice = false;

}  // namespace

engine::RefPtr<engine::Scene> KXGameLayer::createScene() {
    return quill::sceneOf<KXGameLayer>();
}

engine::RefPtr<engine::Scene> KXGameLayer::createPracticeScene() {
    buildingPractice = true;
    auto scene = quill::sceneOf<KXGameLayer>();
    // Cleared at once, or the next createScene would build a practice as well and take no life.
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
    // The delegate is cleared before the input is detached, so nothing that detaching sets off can
    // call into a layer being destroyed. The null checks here and below cover a layer whose init
    // stopped before addGameLayerItems filled these in.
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
    // Keys are for typing here; only a popup over the level (the pause) is reached by them.
    setKeyScope(engine::KeyScope::kTyping);
    auto* notifications = engine::NotificationCenter::getInstance();
    // The back key's listener is a child of its own: it must keep listening while the level
    // itself is paused.
    auto backKeyNode = engine::Node::create();
    addChild(backKeyNode.get());
    // Silent: the level plays the back sound itself, and not during the countdown.
    quill::onBackButton(
        this, [this] { backButtonPressed(); }, quill::BackSound::kSilent, backKeyNode.get());
    for (const char* away : {engine::kFocusLostNotification, engine::kBackgroundNotification})
        notifications->addObserver(
            this, [this](engine::Ref*) { pauseWhileAway(); }, away);

    KXZSessionController::sharedInstence()->addToScene(this);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("HudItems.plist");
    frames->addSpriteFramesWithFile("PausePopup.plist");
    winSize_ = engine::Director::getInstance()->getWinSize();
    notifications->addObserver(
        this, [this](engine::Ref*) { paragraphFinished(); }, "GAME_OVER");

    practice_ = buildingPractice;
    lifeTaken_ = !practice_ && quill::Ledger::takeLevelLife();  // practice is free

    addGameLayerItems();
    return true;
}

void KXGameLayer::addGameLayerItems() {
    auto* session = KXZSessionController::sharedInstence();
    const int s = session->getCurrentStage();
    const int l = session->getCurrentLevelNum();

    layout_ = buildLevelLayout(
        this, winSize_, s, session->getTextColor(), {kInputMenuTag, kTextFieldTag, kWpmLabelTag},
        [this] { onMenuClick(); }, this);
    coach_.addSlot(this);

    paragraph_ = addLevelParagraph(this, layout_.paragraphPanel, s, l, practice_);
    const bool paragraphMissing = paragraph_->getTotalNumberOfWords() == 0;

    auto hud = KXHudLayer::create();
    hud_ = hud.get();
    hud_->setPBGRef(layout_.paragraphPanel);
    hud_->setHudDelegate(this);
    addChild(hud_, 0, KXHudLayer::kHudTag);
    if (!paragraphMissing) coach_.addKeyboard(winSize_, layout_, *hud_, *paragraph_);
    auto powerups = KXLevelPowerups::create(this);
    powerups_ = powerups.get();
    addChild(powerups_);
    // Practice runs against the first level's gentle budget.
    score_ = LevelScore(
        paragraph_->getTotalNumberOfWords(),
        practice_ ? DifficultySchedule::targetWpm(0, 0) : DifficultySchedule::targetWpm(s, l));

    showParticle();
    hud_->dissabelHudLayer();

    gestureRecognizer_ = GestureRecognizer::create();
    gestureRecognizer_->setTouchRect({0, 0}, winSize_.width, winSize_.height);
    gestureRecognizer_->addTouchListenersToNode(layout_.background);
    gestureRecognizer_->setDelegate(this);
    // Space and Return move the introductions on as a tap does (typing has not begun yet).
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int code, engine::Event*) {
        if (code == engine::kKeyCodeSpace || code == engine::kKeyCodeReturn) didRecognizeGesture(0);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);

    if (paragraphMissing) {
        abandonUnreadableLevel(s, l);
        return;
    }
    showTutorial();
}

void KXGameLayer::abandonUnreadableLevel(int stage, int level) {
    engine::log("KXGameLayer: stage %d level %d cannot be played; nothing is lost", stage, level);
    // Only a life actually taken goes back: starting with none must not earn one.
    if (lifeTaken_) quill::Ledger::giveBackLevelLife();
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
    // While this is set the back key is ignored, so the countdown cannot be paused with it;
    // startGame clears it.
    countdownRunning_ = true;
    schedule([this](float) { updateStartCounter(); }, "updateStartCounter", 1.0f, 3, 1.0f);
}

void KXGameLayer::updateStartCounter() {
    // The label already shows 3, so the ticks give 2, 1 and GO!; advance returns true on the
    // third, and the game starts then.
    if (!countdownLabel_->advance()) return;
    unschedule("updateStartCounter");
    startGame();
}

void KXGameLayer::startGame() {
    countdownRunning_ = false;
    layout_.textField->attachWithIME();
    hud_->enableHudLayer();
    // The clock may already be running if a character or an autofill came first. Starting it again
    // would reset startSecond_ and lose the time already used.
    if (!started_) {
        hud_->startDeactivatingTypeTwoPowerups();
        startTypingClock();
    }
}

void KXGameLayer::startTypingClock() {
    started_ = true;
    const engine::Clock* clock = engine::Director::getInstance()->getClock();
    startSecond_ = clock->nowSeconds();
    runStart_ = clock->now();
    schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
}

double KXGameLayer::runSeconds() const {
    const double now = engine::Director::getInstance()->getClock()->now();
    // The start moved on by a whole freeze when it began; one still running gives back the
    // part of it not yet passed.
    return now - runStart_ + std::max(0.0, freezeEndsAt_ - now);
}

// "GAME_OVER" comes from inside the paragraph, before whoever handed it the word has counted
// it: the typed space, autofill and the word booster each end the level once they have. Should
// a word come some other way, the next frame ends it.
void KXGameLayer::paragraphFinished() {
    paragraphFinished_ = true;
    scheduleOnce([this](float) { gameOver(); }, "paragraphFinished", 0);
}

void KXGameLayer::endIfParagraphFinished() {
    if (paragraphFinished_) gameOver();
}

bool KXGameLayer::onTextFieldInsertText(engine::TextField* field, const char* text,
                                        std::size_t length) {
    if (over_) return true;
    // Characters, not bytes: one key typing a non-ASCII letter is still one character.
    if (quill::countUtf8Characters(std::string_view(text, length)) >= 2) return true;
    coach_.characterTyped(std::string_view(text, length));
    field->setTextColor({255, 255, 255, 255});
    refusedMark_.clear();  // a refused space marks the word again below
    if (!started_) startTypingClock();
    const std::optional<std::string> word = paragraph_->getCurrentWordText();
    if (word && length > 0)
        score_.keyTyped(
            mistakes_.characterTyped(*word, field->getString(), std::string_view(text, length)),
            engine::Director::getInstance()->getClock()->now());
    if (!(length == 1 && text[0] == ' ')) return false;

    // Copied: checkForWord may take the paragraph's last word.
    const std::string typed = field->getString();
    if (paragraph_->checkForWord(typed.c_str())) {
        mistakes_.wordAccepted(typed);
        field->setString("");
        onWordAccepted();
        endIfParagraphFinished();
    } else {
        if (word) mistakes_.wordRefused(*word, typed);
        onWordRefused();
    }
    return true;
}

void KXGameLayer::onWordAccepted() {
    // rewardText returns null when the score earns no praise, and then just the progress bar is
    // updated.
    if (const char* praise = rewardText(score_.wordAccepted())) present(praise);
    showProgress();
}

void KXGameLayer::onWordRefused() {
    KXSoundController::getSharedInstance()->playWrongBuzz();
    layout_.textField->setTextColor({255, 0, 0, 255});
    refusedMark_.show(*layout_.textField, paragraph_->getCurrentWordText().value_or(""));
    score_.wordRefused();
}

void KXGameLayer::showProgress() {
    // The check prevents a division by zero, and the casts prevent integer division: 5 correct
    // words of 20 give 0.25, not 0.
    if (const int words = paragraph_->getTotalNumberOfWords(); words > 0)
        hud_->updateProgress(static_cast<float>(score_.getCorrectWords()) /
                             static_cast<float>(words));
}

void KXGameLayer::present(const char* text) {
    // In front of the board and the WPM box without hiding them: solid under the furniture,
    // see-through over it, so only where it stands over the background is it at full strength.
    for (engine::Node* parent : {layout_.backdrop, static_cast<engine::Node*>(this)}) {
        auto presentation = KXGameAnimations::create();
        if (!presentation) return;
        parent->addChild(presentation.get(), kPresentationZ);
        presentation->presentCharacterWithText(text);
        if (parent == this) level_effects::makeSeeThrough(*presentation);
    }
}

bool KXGameLayer::onTextFieldDeleteBackward(engine::TextField*, const char*, std::size_t) {
    refusedMark_.clear();
    return false;
}

void KXGameLayer::onMenuClick() {
    // Before the typing clock has started a tap here does nothing; startGame attaches the input
    // itself.
    if (started_) layout_.textField->attachWithIME();
}

void KXGameLayer::updateWPM() {
    if (over_) return;
    const long long now = engine::Director::getInstance()->getClock()->nowSeconds();
    layout_.wpmLabel->setString(
        wpmText(score_.measureWpm(static_cast<double>(now - startSecond_))));
    const bool timeUp = score_.secondPassed();
    hud_->updateTimer(score_.usedShare());
    if (timeUp) {
        gameOver();
        return;
    }
    if (score_.jailDue()) activateJail(score_.jailSeconds());
    if (score_.hurryUpDue()) present("Hurry Up!");
}

void KXGameLayer::gameOver() {
    if (over_) return;
    over_ = true;
    unschedule("updateWPM");
    // The speed from the real end of the run, not the last second's sample.
    score_.finish(started_ ? runSeconds() : 0, engine::Director::getInstance()->getClock()->now());
    KXSoundController::getSharedInstance()->stopAllEffects();
    engine::NotificationCenter::getInstance()->removeObserver(this, "GAME_OVER");
    auto* session = KXZSessionController::sharedInstence();
    const LevelResult result = storeRun(score_, mistakes_, session->getCurrentStage(),
                                        session->getCurrentLevelNum(), practice_);
    if (result.won) KXSoundController::getSharedInstance()->playWinSound();
    quill::Navigation::open(quill::screen::kLevelEnd);
}

void KXGameLayer::showPausePopup() {
    if (pause_.isOpen() || over_) return;
    KXSoundController::getSharedInstance()->playTapSound();
    openPause();
}

// Keys typed in another window never arrive, so a level the player leaves mid-typing stops its
// clock until they come back and resume.
void KXGameLayer::pauseWhileAway() {
    if (!started_ || countdownRunning_ || over_ || pause_.isOpen()) return;
    openPause();
}

void KXGameLayer::openPause() {
    const bool canReplay = practice_ || KXDBController::sharedInstence()->getUserLives() >= 1;
    pause_.open(
        {this, powerups_, hud_, &layout_, &coach_}, canReplay,
        [this](int choice) { pauseMenuCallback(choice); }, kPausePopupTag);
}

void KXGameLayer::pauseMenuCallback(int choice) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (choice) {
        case KXPausePopup::kResume:
            if (!pause_.isOpen()) return;
            sound->playBackSound();
            pause_.close();
            break;
        case KXPausePopup::kReplay:
            // Checked again at the moment of choosing, as canReplay was worked out when the popup
            // opened.
            if (!practice_ && KXDBController::sharedInstence()->getUserLives() < 1) return;
            sound->playTapSound();
            // Set before the replay starts, so a late tick or GAME_OVER cannot store the abandoned
            // run. It also makes the destructor leave the sound effects alone.
            over_ = true;
            replayLevel(this, practice_);
            break;
        case KXPausePopup::kHome:
            sound->playBackSound();
            // over_ stays false here, so the destructor stops the effects of the level being left.
            quill::Navigation::open(quill::screen::kStageSelection);
            break;
        default:
            break;
    }
}

void KXGameLayer::backButtonPressed() {
    // Outside the countdown and before the end, the key toggles the pause popup.
    if (countdownRunning_ || over_) return;
    KXSoundController::getSharedInstance()->playBackSound();
    if (pause_.isOpen())
        pause_.close();
    else
        showPausePopup();
}

void KXGameLayer::applyPowerUp(int type) {
    if (type == 0) {
        showPausePopup();
    } else if (type == kPowerupAutofill) {
        if (!started_) startTypingClock();
        score_.wordTypedForThePlayer();
        layout_.textField->setString("");
        paragraph_->applyPowerUp(kPowerupAutofill);
        showProgress();
        endIfParagraphFinished();
    } else {
        powerups_->apply(type);
    }
}

void KXGameLayer::boosterTypedWord() {
    score_.wordTypedForThePlayer();
    showProgress();
    endIfParagraphFinished();
}

void KXGameLayer::freezeClock(bool frozen, float seconds) {
    if (!frozen) {
        schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
        return;
    }
    unschedule("updateWPM");
    startSecond_ += static_cast<long long>(seconds);
    runStart_ += seconds;
    freezeEndsAt_ = engine::Director::getInstance()->getClock()->now() + seconds;
}

void KXGameLayer::activateJail(float duration) {
    if (jailShown_) return;
    jailShown_ = true;
    KXSoundController::getSharedInstance()->playTimerSound();
    level_effects::dropJail(this, layout_.backdrop, winSize_, duration, kJailZ, kJailTag);
}

void KXGameLayer::showTutorial() {
    // The HUD answers with the index it has reached, which may lie beyond the one asked for. An
    // index at or past the set size means nothing is left to introduce, and the countdown starts.
    introductionIndex_ = hud_->showIntroductionFrom(introductionIndex_);
    if (introductionIndex_ >= KXHudLayer::powerupSetSize()) startCounting();
}

void KXGameLayer::didRecognizeGesture(int code) {
    // Swipes are ignored. The index check matters once the tutorial is over: without it each later
    // tap would start another countdown.
    if (code != 0 || introductionIndex_ >= KXHudLayer::powerupSetSize() || pause_.isOpen()) return;
    ++introductionIndex_;
    showTutorial();
}

void KXGameLayer::showParticle() {
    auto* session = KXZSessionController::sharedInstence();
    StageAtmosphere::showParticle(this, layout_.backdrop, session->getCurrentStage(),
                                  session->getCurrentLevelNum());
}
