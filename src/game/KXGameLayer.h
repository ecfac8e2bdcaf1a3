#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "game/GestureRecognizer.h"
#include "game/KXCountdown.h"
#include "game/KXHudLayer.h"
#include "game/KXLevelPowerups.h"
#include "game/KXPausePopup.h"
#include "game/KXTypingCoach.h"
#include "game/LevelScore.h"
#include "game/TypingMistakes.h"

class KXParagraph;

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

    // Powerups (0 is the HUD's pause button).
    void applyPowerUp(int type) override;
    void applyWordBooster(int count);
    void updateAnimationForbooster();
    void applyBombBooster();
    void boosterCompleted();
    void applyTimeFreezer();
    void removeTimeFreezer();

    // Pause.
    void showPausePopup();
    void pauseMenuCallback(int choice);
    void backButtonPressed();

    // Presentation.
    void activateJail(float duration);
    void showTutorial();
    void didRecognizeGesture(int code) override;
    void showParticle();

    /// Pause popup choices, also the tags of its buttons.
    static constexpr int kPauseResume = KXPausePopup::kResume;
    static constexpr int kPauseReplay = KXPausePopup::kReplay;
    static constexpr int kPauseHome = KXPausePopup::kHome;
    /// Tags tests and replays find things by.
    static constexpr int kInputMenuTag = 5001;
    static constexpr int kTextFieldTag = 5002;
    static constexpr int kWpmLabelTag = 5003;
    static constexpr int kCountdownLabelTag = 5004;
    static constexpr int kPausePopupTag = 5005;
    static constexpr int kJailTag = 5006;
    static constexpr int kFreezerTag = KXLevelPowerups::kFreezerTag;
    static constexpr int kBoosterOverlayTag = KXLevelPowerups::kBoosterOverlayTag;
    static constexpr int kPresentationZ = 999999;

    // What the tests and the replay tool look at.
    KXParagraph* getParagraph() const { return paragraph_; }
    KXHudLayer* getHud() const { return hud_; }
    engine::TextField* getTextField() const { return textField_; }
    engine::Label* getWpmLabel() const { return wpmLabel_; }
    KXCountdown* getCountdownLabel() const { return countdownLabel_; }
    engine::ColorLayer* getParagraphPanel() const { return paragraphPanel_; }
    engine::ColorLayer* getPausePopup() const { return pausePopup_; }
    engine::Menu* getInputMenu() const { return menu_; }
    engine::Sprite* getParagraphBoard() const { return paragraphBoard_; }
    /// The typing coach's keyboard panel; null with the coach setting off (or no room for it).
    KXTypingCoach* getCoach() const { return coach_; }
    /// With the coach setting on the pause hides the paragraph, so it cannot be read ahead.
    bool hasFairPause() const { return fairPause_; }
    /// The run's figures: budget, seconds left, speed, words, streaks.
    const LevelScore& getScore() const { return score_; }
    int getTotalWords() const { return totalWords_; }
    int getStars() const { return stars_; }
    int getIntroductionIndex() const { return introductionIndex_; }
    bool isStarted() const { return started_; }
    bool isCountdownRunning() const { return countdownRunning_; }
    bool isJailShown() const { return jailShown_; }
    bool isOver() const { return over_; }
    bool isPractice() const { return practice_; }
    /// The run's wrong keys and missed words so far.
    const TypingMistakes& getMistakes() const { return mistakes_; }

    /// Use create(); public for createAndInit.
    KXGameLayer() = default;

protected:
    ~KXGameLayer() override;

private:
    /// A level without a paragraph cannot be played: the life goes back and the player
    /// returns to the stage selection.
    void abandonUnreadableLevel(int stage, int level);
    void startTypingClock();
    void present(const char* text);
    void onWordAccepted();
    void onWordRefused();
    void showProgress();
    void storeResults();
    void closePausePopup();
    /// The coach's keyboard in what the bottom quarter leaves free of the level's furniture.
    void addCoach();
    /// The lowest edge of the paragraph board, the input box, the WPM panel and the HUD.
    float lowestFurnitureY() const;

    // Play loop.
    engine::Size winSize_;
    engine::TextField* textField_ = nullptr;
    KXParagraph* paragraph_ = nullptr;
    KXHudLayer* hud_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* paragraphBoard_ = nullptr;
    engine::MenuItemSprite* inputBox_ = nullptr;
    engine::Sprite* wpmPanel_ = nullptr;
    engine::ColorLayer* paragraphPanel_ = nullptr;
    engine::Label* wpmLabel_ = nullptr;
    KXCountdown* countdownLabel_ = nullptr;
    LevelScore score_{0, 0.0f};
    int totalWords_ = 0;
    int stars_ = 0;
    bool hurryUpShown_ = false;
    bool started_ = false;
    bool countdownRunning_ = false;
    long long startSecond_ = 0;
    int introductionIndex_ = 0;
    engine::Menu* menu_ = nullptr;
    engine::RefPtr<GestureRecognizer> gestureRecognizer_;
    /// Holds the back-key listener: it must keep listening while the level itself is paused.
    engine::Node* backKeyNode_ = nullptr;
    /// Results are stored once, whichever of the last word and the last second comes first.
    bool over_ = false;
    bool paragraphMissing_ = false;
    /// False when the level started with no lives, so nothing was taken.
    bool lifeTaken_ = false;
    bool practice_ = false;
    TypingMistakes mistakes_;

    // Powerups.
    KXLevelPowerups* powerups_ = nullptr;
    engine::Node& levelNode() override { return *this; }
    KXParagraph& levelParagraph() override { return *paragraph_; }
    engine::TextField& levelTextField() override { return *textField_; }
    KXHudLayer& levelHud() override { return *hud_; }
    bool isLevelOver() const override { return over_; }
    void boosterTypedWord() override;
    void freezeClock(bool frozen, float seconds) override;

    // Pause.
    engine::ColorLayer* pausePopup_ = nullptr;
    bool hudEnabledBeforePause_ = false;  // off during the introduction and the boosters

    // Presentation.
    bool jailShown_ = false;

    // The typing coach. Its slot is added before the HUD so the HUD (and the powerup
    // introduction's arrows) draw over it.
    bool fairPause_ = false;
    engine::Node* coachSlot_ = nullptr;
    KXTypingCoach* coach_ = nullptr;
};
