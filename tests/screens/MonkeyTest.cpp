#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/LaunchGame.h"
#include "data/GameShape.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/MenuItem.h"
#include "game/KXGameLayer.h"
#include "game/KXParagraph.h"
#include "social/KXSocialAPIController.h"

// A monkey plays the whole game from its launch: random taps (anywhere, and on the buttons
// shown), swipes, keys, typed letters, spaces and deletes, sometimes the word the level asks
// for so levels are won too, waits, jumps of the wall clock and trips to the background.
// Every so often it opens the next registered screen by name, so every screen gets its share.
// After each event the stored totals must stay within what the game allows; at the end the
// game must still answer a tap on level 1.
namespace {

constexpr std::uint32_t kMonkeySeed = 20260101;
// At least; more when needed for every registered screen to get a visit between two levels.
constexpr int kEvents = 3000;
constexpr int kEventsPerVisit = 150;
constexpr int kFullCheckEvery = 25;
constexpr int kMaxStars = kStageCount * kLevelsPerStage * 3;
constexpr int kAbsurdAmount = 10'000'000;

class MonkeyTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        KXSocialAPIController::purgeSharedInstance();
        quill::launchGame(nullptr);
        h.step();
        // A finished paragraph is a won level (typed or autofilled); a level end without one
        // was lost on time.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++levelsWon_; }, "GAME_OVER");
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        h.director()->reset();
        KXParagraph::releaseParagraph();
        KXSocialAPIController::purgeSharedInstance();
        ScreenFixture::TearDown();
    }

    // mt19937's sequence is fixed by the standard; the distributions' are not, so the monkey
    // makes its own choices from the raw numbers and repeats exactly everywhere.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    float unit() { return static_cast<float>(rng_() >> 8) / 16777216.0f; }
    bool chance(int percent) { return pick(100) < percent; }

    engine::Vec2 anyPoint() {
        const engine::Vec2 origin = h.director()->getVisibleOrigin();
        const engine::Size size = h.director()->getVisibleSize();
        return {origin.x + unit() * size.width, origin.y + unit() * size.height};
    }

    /// Menu items the player can see and touch, in the running scene (and a fade's incoming one).
    std::vector<engine::Node*> shownButtons() const {
        std::vector<engine::Node*> found;
        engine::Scene* scene = h.runningScene();
        if (!scene) return found;
        collectButtons(scene, found);
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene); fade && fade->getInScene())
            collectButtons(fade->getInScene(), found);
        return found;
    }
    static void collectButtons(engine::Node* node, std::vector<engine::Node*>& found) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
        if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && item->isEnabled()) {
            found.push_back(node);
            return;
        }
        for (const auto& child : node->getChildren()) collectButtons(child.get(), found);
    }

    /// The level whose typing is running (not paused), if one is shown.
    KXGameLayer* typingLevel() const {
        auto* level = shown<KXGameLayer>();
        return level && level->isStarted() && !level->isOver() && !level->getPausePopup() ? level
                                                                                          : nullptr;
    }

    std::string randomLetters() {
        std::string text;
        for (int n = 1 + pick(6); n > 0; --n) text += static_cast<char>('a' + pick(26));
        return text;
    }

    enum Move {
        kWord,
        kLetters,
        kSpace,
        kDelete,
        kTap,
        kButton,
        kSwipe,
        kBack,
        kKey,
        kClosed,
        kAway,
        kWait,
        kIdle,
        kMoveCount
    };
    /// How often each move comes, out of the sum: in a level the monkey mostly types (the right
    /// word often enough to win); elsewhere it mostly touches.
    static constexpr int kTypingWeights[kMoveCount] = {50, 8, 4, 5, 5, 3, 3, 1, 1, 1, 1, 8, 1};
    static constexpr int kTouchingWeights[kMoveCount] = {0, 3, 1, 1, 40, 30, 5, 6, 2, 2, 1, 9, 0};

    Move pickMove(const int (&weights)[kMoveCount]) {
        int total = 0;
        for (int w : weights) total += w;
        int roll = pick(total);
        for (int m = 0; m < kMoveCount; ++m) {
            if (roll < weights[m]) return static_cast<Move>(m);
            roll -= weights[m];
        }
        return kWait;
    }

    void playOneEvent() {
        KXGameLayer* level = typingLevel();
        switch (pickMove(level ? kTypingWeights : kTouchingWeights)) {
            case kWord: {
                // As a player corrects a wrong word before typing the right one. The level may
                // end on any of these frames, so it is looked up again after them.
                for (auto n = level->getTextField()->getString().size(); n > 0; --n)
                    h.deleteBackward();
                if (!(level = typingLevel())) break;
                const auto word = level->getParagraph()->getCurrentWordText();
                h.typeText((word ? *word : randomLetters()) + " ");
                break;
            }
            case kLetters:
                h.typeText(randomLetters());
                break;
            case kSpace:
                h.typeText(" ");
                break;
            case kDelete:
                h.deleteBackward();
                break;
            case kTap:
                h.tap(anyPoint());
                break;
            case kButton: {
                const auto buttons = shownButtons();
                if (buttons.empty()) {
                    h.tap(anyPoint());
                    break;
                }
                h.tap(buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))]);
                break;
            }
            case kSwipe:
                h.swipe(anyPoint(), anyPoint(), 2 + pick(10));
                break;
            case kBack:
                h.pressBack();
                break;
            case kKey:
                h.pressKey(pick(300));
                break;
            case kClosed:
                // Closed for a while: mostly one refill period and a minute, now and then hours.
                h.advanceWallClock(chance(80) ? 31 * 60 : (1 + pick(6)) * 3600);
                h.step();
                break;
            case kAway:
                h.enterBackground();
                h.step(pick(30));
                h.enterForeground();
                break;
            case kWait:
            case kMoveCount:
                h.step(1 + (chance(90) ? pick(90) : pick(600)));
                break;
            case kIdle:
                // Long enough to lose a level on time.
                h.stepSeconds(20 + pick(100));
                break;
        }
    }

    /// Opens the next registered screen by name, for a random stage and level; a level gets its
    /// powerup list first, as the game fills it before every level. Every other visit is a
    /// level, where most of what can go wrong with the totals happens.
    void visitNextScreen() {
        auto* registry = engine::SceneRegistry::getInstance();
        const auto names = registry->getSceneNames();
        ASSERT_FALSE(names.empty());
        const int visit = visits_++;
        const std::string name = visit % 2
                                     ? std::string(quill::screen::kLevel)
                                     : names[static_cast<std::size_t>(visit / 2) % names.size()];
        EXPECT_EQ(registry->runCommand("set-stage", {std::to_string(pick(kStageCount))}), "");
        EXPECT_EQ(registry->runCommand("set-level", {std::to_string(pick(kLevelsPerStage))}), "");
        if (name == quill::screen::kLevel) {
            EXPECT_EQ(registry->runCommand("loadout", {}), "");
        }
        quill::Navigation::open(name, pick(3));
        h.step();
        visited_.push_back(name);
        levelShown_ = false;
    }

    /// Cheap enough for every event: the user record and a running scene.
    void checkTotals(int event) {
        auto& store = db();
        const int lives = store.getUserLives();
        EXPECT_GE(lives, 0) << "event " << event;
        EXPECT_LE(lives, KXZSessionController::kMaxLives) << "event " << event;
        for (const int amount : {store.getUserCoins(), store.getUserDiamonds()}) {
            EXPECT_GE(amount, 0) << "event " << event;
            EXPECT_LT(amount, kAbsurdAmount) << "event " << event;
        }
        const int stars = store.getUserStars();
        EXPECT_GE(stars, 0) << "event " << event;
        EXPECT_LE(stars, kMaxStars) << "event " << event;
        EXPECT_NE(h.runningScene(), nullptr) << "event " << event;
    }

    /// Every level, stage and powerup record; the total stars as their sum where a level has
    /// just stored its result.
    void checkRecords(int event, bool afterLevelEnd) {
        auto& store = db();
        int allStars = 0;
        for (int stage = 0; stage < kStageCount; ++stage) {
            int stageStars = 0;
            for (int l = 0; l < kLevelsPerStage; ++l) {
                const int stars = store.getLevelStars(stage, l);
                const int status = store.getLevelStatus(stage, l);
                EXPECT_TRUE(stars >= 0 && stars <= 3)
                    << "event " << event << " stage " << stage << " level " << l << ": " << stars;
                EXPECT_TRUE(status == 0 || status == 1)
                    << "event " << event << " stage " << stage << " level " << l << ": " << status;
                stageStars += stars;
            }
            if (afterLevelEnd) {
                EXPECT_EQ(store.getStageStars(stage), stageStars) << "event " << event;
            }
            allStars += stageStars;
        }
        if (afterLevelEnd) {
            EXPECT_EQ(store.getUserStars(), allStars) << "event " << event;
        }
        for (int type = kFirstPowerupType; type <= kLastPowerupType; ++type)
            EXPECT_GE(store.getPowerupStatus(type), 0) << "event " << event << " powerup " << type;
    }

    std::mt19937 rng_{kMonkeySeed};
    int visits_ = 0;
    /// A level has been on screen since the last visit or the last screen of another kind.
    bool levelShown_ = false;
    std::vector<std::string> visited_;
    int levelsWon_ = 0;
};

TEST_F(MonkeyTest, ThousandsOfRandomEventsKeepTheTotalsInBoundsAndTheGameAnswering) {
    int levelEnds = 0;
    const int screens =
        static_cast<int>(engine::SceneRegistry::getInstance()->getSceneNames().size());
    const int events = std::max(kEvents, 2 * screens * kEventsPerVisit);
    for (int event = 0; event < events; ++event) {
        if (event % kEventsPerVisit == 0) visitNextScreen();

        // Frames are counted, not timed: every event runs its frames, none stops the loop.
        const std::uint64_t framesBefore = h.director()->getTotalFrames();
        playOneEvent();
        EXPECT_FALSE(h.director()->isAnimationStopped()) << "event " << event;
        EXPECT_GT(h.director()->getTotalFrames(), framesBefore) << "event " << event;

        checkTotals(event);
        const bool levelEnd = levelShown_ && shown<KXZLevelEnd>() != nullptr;
        if (levelEnd) ++levelEnds;
        if (levelEnd || event % kFullCheckEvery == 0) checkRecords(event, levelEnd);
        levelShown_ = shown<KXGameLayer>() != nullptr || (levelShown_ && !shown<engine::Layer>());
        if (HasFailure()) {
            ADD_FAILURE() << "stopped at event " << event << " on " << shownSceneName();
            return;
        }
    }

    // Every screen was visited, and the monkey got through levels both ways.
    for (const auto& name : engine::SceneRegistry::getInstance()->getSceneNames())
        EXPECT_NE(std::find(visited_.begin(), visited_.end(), name), visited_.end()) << name;
    EXPECT_GT(levelsWon_, 0) << "some level was won";
    EXPECT_GT(levelEnds, levelsWon_) << "some level was lost";

    // Still answering: level 1's tile on the first stage's map opens its start popup, whose
    // play starts the level within two frames, or with no lives left offers one.
    session().setCurrentStage(0);
    quill::Navigation::open(quill::screen::kLevelMap);
    h.step();
    auto* map = shown<KXZMapLayer>();
    ASSERT_NE(map, nullptr);
    const bool noLives = db().getUserLives() < 1;
    h.tap(tile(0));
    if (noLives) {
        EXPECT_TRUE(map->isUnlockPopupShowing());
    } else {
        auto* play = button("popup_play_button.png");
        ASSERT_NE(play, nullptr);
        h.tap(play);
        h.step(2);
        EXPECT_NE(shown<KXGameLayer>(), nullptr);
    }
}

}  // namespace
