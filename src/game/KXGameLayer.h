#pragma once

#include <cstddef>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "game/GestureRecognizer.h"
#include "game/KXCountdown.h"
#include "game/KXHudLayer.h"
#include "game/KXLevelPowerups.h"
#include "game/KXParagraph.h"
#include "game/LevelCoach.h"
#include "game/LevelLayout.h"
#include "game/LevelPause.h"
#include "game/LevelScore.h"
#include "game/RefusedWordMark.h"
#include "game/TypingMistakes.h"

/// The level being played: the session's current stage and level. Building it takes a life,
/// lays out the paragraph with its hurdles and the HUD, introduces powerups the player has not
/// met, counts down 3-2-1-GO! and then reads the keyboard one character at a time; a space
/// submits the word. When the paragraph is finished or the time budget runs out the results
/// are stored and the level end screen replaces it.
///
///     playCurrentLevel();   // game/PlayLevel.h: the loadout, then this scene
class KXGameLayer : public engine::Layer,
                    public engine::TextFieldDelegate,
                    public KXHudDelegate,
                    public GestureDelegate,
                    private KXLevelPowerups::Host {
public:
    /// A scene holding a new level for the session's current stage and level.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXGameLayer> create();
    /// A scene holding the practice level (game/PracticeLevel.h): the player's most-missed
    /// words, no life taken, no hurdles, nothing stored but its history.
    static engine::RefPtr<engine::Scene> createPracticeScene();

    bool init() override;

    // Play loop.
    void addGameLayerItems();
    void startCounting();
    void updateStartCounter();
    void startGame();
    bool onTextFieldInsertText(engine::TextField* field, const char* text,
                               std::size_t length) override;
    bool onTextFieldDeleteBackward(engine::TextField* field, const char* text,
                                   std::size_t length) override;
    void onMenuClick();
    void updateWPM();
    void gameOver();

    // Powerups (0 is the HUD's pause button). The effects live in KXLevelPowerups; the level
    // answers for them by name.
    void applyPowerUp(int type) override;
    void applyWordBooster(int count) { powerups_->applyWordBooster(count); }
    void updateAnimationForbooster() { powerups_->updateAnimationForbooster(); }
    void applyBombBooster() { powerups_->applyBombBooster(); }
    void boosterCompleted() { powerups_->boosterCompleted(); }
    void applyTimeFreezer() { powerups_->applyTimeFreezer(); }
    void removeTimeFreezer() { powerups_->removeTimeFreezer(); }

    // Pause.
    void showPausePopup();
    void pauseMenuCallback(int choice);
    void backButtonPressed();
    /// The window lost the keyboard or the application went to the background: a level being
    /// typed pauses, without a sound, and waits for Resume.
    void pauseWhileAway();

    // Presentation.
    void activateJail(float duration);
    void showTutorial();
    void didRecognizeGesture(int code) override;
    void showParticle();

    /// Tags tests and replays find things by.
    static constexpr int kInputMenuTag = 5001;
    static constexpr int kTextFieldTag = 5002;
    static constexpr int kWpmLabelTag = 5003;
    static constexpr int kCountdownLabelTag = 5004;
    static constexpr int kPausePopupTag = 5005;
    static constexpr int kJailTag = 5006;
    static constexpr int kPresentationZ = 999999;

    // What the tests and the replay tool look at.
    KXParagraph* getParagraph() const { return paragraph_; }
    KXHudLayer* getHud() const { return hud_; }
    engine::TextField* getTextField() const { return layout_.textField; }
    engine::Label* getWpmLabel() const { return layout_.wpmLabel; }
    KXCountdown* getCountdownLabel() const { return countdownLabel_; }
    engine::ColorLayer* getParagraphPanel() const { return layout_.paragraphPanel; }
    engine::ColorLayer* getPausePopup() const { return pause_.getPopup(); }
    engine::Menu* getInputMenu() const { return layout_.inputMenu; }
    engine::Sprite* getParagraphBoard() const { return layout_.paragraphBoard; }
    /// The furniture (board, panel, input box, WPM panel, text field) and the backdrop under it.
    const LevelLayout& getLayout() const { return layout_; }
    /// The typing coach's keyboard panel; null with the coach setting off (or no room for it).
    KXTypingCoach* getCoach() const { return coach_.keyboard(); }
    /// With the coach setting on the pause hides the paragraph, so it cannot be read ahead.
    bool hasFairPause() const { return coach_.hasFairPause(); }
    /// The mark on a refused word's first wrong character, and the field's shake.
    const RefusedWordMark& getRefusedWordMark() const { return refusedMark_; }
    /// The run's figures: budget, seconds left, speed, words, streaks.
    const LevelScore& getScore() const { return score_; }
    int getTotalWords() const { return paragraph_->getTotalNumberOfWords(); }
    int getIntroductionIndex() const { return introductionIndex_; }
    bool isStarted() const { return started_; }
    bool isCountdownRunning() const { return countdownRunning_; }
    bool isOver() const { return over_; }
    bool isPractice() const { return practice_; }

    /// Use create(); public for createAndInit.
    KXGameLayer() = default;

protected:
    ~KXGameLayer() override;

private:
    /// A level without a paragraph cannot be played: the life goes back and the player
    /// returns to the stage selection.
    void abandonUnreadableLevel(int stage, int level);
    void startTypingClock();
    /// Seconds of the run so far, from the typing clock's start, less the time freezer's.
    double runSeconds() const;
    /// The paragraph's last word was accepted; the level ends once that word is counted.
    void paragraphFinished();
    void endIfParagraphFinished();
    void present(const char* text);
    void onWordAccepted();
    void onWordRefused();
    void showProgress();
    void openPause();

    // Play loop.
    engine::Size winSize_;
    LevelLayout layout_;
    KXParagraph* paragraph_ = nullptr;
    KXHudLayer* hud_ = nullptr;
    KXCountdown* countdownLabel_ = nullptr;
    LevelScore score_{0, 0.0f};
    bool started_ = false;
    bool countdownRunning_ = false;
    long long startSecond_ = 0;  // the wall clock's, for the label's once-a-second sample
    double runStart_ = 0;        // the monotonic clock's, for the speed the level ends with
    double freezeEndsAt_ = 0;    // when the last time freeze ends, on the monotonic clock
    bool paragraphFinished_ = false;
    int introductionIndex_ = 0;
    engine::RefPtr<GestureRecognizer> gestureRecognizer_;
    /// Results are stored once, whichever of the last word and the last second comes first.
    bool over_ = false;
    /// False when the level started with no lives, so nothing was taken.
    bool lifeTaken_ = false;
    bool practice_ = false;
    TypingMistakes mistakes_;
    RefusedWordMark refusedMark_;

    // Powerups.
    KXLevelPowerups* powerups_ = nullptr;
    engine::Node& levelNode() override { return *this; }
    engine::Node& levelBackdrop() override { return *layout_.backdrop; }
    KXParagraph& levelParagraph() override { return *paragraph_; }
    engine::TextField& levelTextField() override { return *layout_.textField; }
    KXHudLayer& levelHud() override { return *hud_; }
    bool isLevelOver() const override { return over_; }
    void boosterTypedWord() override;
    void freezeClock(bool frozen, float seconds) override;

    // Pause, jail and the coach.
    LevelPause pause_;
    bool jailShown_ = false;
    LevelCoach coach_;
};
