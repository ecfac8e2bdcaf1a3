#include "GameLayerFixture.h"
#include "engine/scene/Label.h"
#include "engine/service/AudioEngine.h"
#include "game/LevelEffects.h"

namespace {

class GameLayerIntro : public GameLayerFixture {
protected:
    static constexpr engine::Vec2 kBackgroundPoint{384, 60};

    /// The HUD's introduction picture for `type`, when it still has one.
    static engine::Node* picture(KXGameLayer* level, int type) {
        return level->getHud()->getChildByTag(type);
    }

    // A picture that has been removed and one that is waiting its turn, present but hidden, both
    // count as not shown.
    static bool shows(KXGameLayer* level, int type) {
        engine::Node* node = picture(level, type);
        return node && node->isVisible();
    }
};

TEST_F(GameLayerIntro, AFirstInstallIntroducesEachPowerupOnceOneTapEach) {
    writeParagraphs(0, {words(20), words(20)});
    KXGameLayer* level = startLevel(0, 0);
    // Stage 0 offers autofill and scissor; a first install also owns one of each single-use
    // powerup, which follow in the row's order.
    const std::vector<int> order{1, 2, 5, 6, 7};
    ASSERT_EQ(session().getNumberOfPowerUpsinCurrentSession(), 5);
    EXPECT_EQ(level->getCountdownLabel(), nullptr);

    // On each step exactly one picture is visible, the one at the current index, and the tap at
    // the end of the step removes it. Five pictures therefore take five taps, and the countdown
    // must not exist before the last one.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = 0; j < order.size(); ++j)
            EXPECT_EQ(shows(level, order[j]), i == j) << "step " << i << ", type " << order[j];
        // The seen flag is stored under the type number, such as "5", and is already set while the
        // picture is up, before the tap.
        EXPECT_TRUE(settings().getBoolForKey(std::to_string(order[i]), false));
        if (i == 0) {
            h.swipe({100, 60}, {600, 60});  // swipes do not move it on
            h.swipe({384, 100}, {384, 700});
            EXPECT_TRUE(shows(level, 1));
            EXPECT_EQ(level->getIntroductionIndex(), 0);
        }
        EXPECT_EQ(level->getCountdownLabel(), nullptr);
        h.tap(kBackgroundPoint);
        EXPECT_EQ(picture(level, order[i]), nullptr) << "a seen picture goes";
    }
    ASSERT_NE(level->getCountdownLabel(), nullptr);
    EXPECT_TRUE(level->isCountdownRunning());

    h.tap(kBackgroundPoint);  // taps after the introduction change nothing
    // The index stops at 5, one past the last picture, and a further tap must not raise it.
    EXPECT_EQ(level->getIntroductionIndex(), 5);

    // The next level has nothing new to introduce: straight to the countdown.
    KXGameLayer* next = startLevel(0, 1);
    for (int type : order) EXPECT_EQ(picture(next, type), nullptr);
    EXPECT_NE(next->getCountdownLabel(), nullptr);
}

TEST_F(GameLayerIntro, APauseDuringTheIntroductionResumesIntoItWithTheHudStillOff) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = startLevel(0, 0);
    h.tap(kBackgroundPoint);  // autofill seen; the scissor's picture shows
    ASSERT_TRUE(shows(level, 2));

    h.pressBack();
    ASSERT_NE(level->getPausePopup(), nullptr);
    h.tap(kBackgroundPoint);  // a tap on the paused level does not move the introduction on
    EXPECT_TRUE(shows(level, 2));
    h.pressBack();
    ASSERT_EQ(level->getPausePopup(), nullptr);
    EXPECT_FALSE(level->getHud()->isHudEnabled()) << "no powerup before GO!";
    EXPECT_TRUE(shows(level, 2));
    EXPECT_FALSE(level->isStarted());

    // Four pictures are left, types 2, 5, 6 and 7, so the fourth tap starts the countdown.
    for (int i = 0; i < 4; ++i) h.tap(kBackgroundPoint);
    ASSERT_TRUE(level->isCountdownRunning());
    EXPECT_FALSE(level->getHud()->isHudEnabled());
    // Just past the three seconds of the countdown.
    h.stepSeconds(3.05);
    EXPECT_TRUE(level->isStarted());
    EXPECT_TRUE(level->getHud()->isHudEnabled());
}

// 25 words at 15 words per minute take 100 seconds, so the last 15 percent begin when 85 seconds
// have gone.
TEST_F(GameLayerIntro, TheJailFallsOverTheLastFifteenPercentOfAHundredSecondBudget) {
    std::vector<std::string> levels(12, words(25));  // stage 1, level 2: 25 words at 15 WPM
    writeParagraphs(1, levels);
    KXGameLayer* level = playLevel(1, 2);
    ASSERT_EQ(level->getScore().getTotalSeconds(), 100);

    // Elapsed time is the budget minus what remains, in whole seconds. The loop stops at 84, and
    // the half second after it stays short of 85, so the jail must not be there yet.
    while (level->getScore().getTotalSeconds() - level->getScore().getRemainingSeconds() < 84)
        h.step();
    h.stepSeconds(0.5);
    EXPECT_EQ(level->getChildByTag(KXGameLayer::kJailTag), nullptr);
    while (level->getScore().getTotalSeconds() - level->getScore().getRemainingSeconds() < 85)
        h.step();
    engine::Node* jail = level->getChildByTag(KXGameLayer::kJailTag);
    ASSERT_NE(jail, nullptr);
    bool timerSound = false;
    for (const auto& entry : engine::AudioEngine::getInstance()->getRecord())
        timerSound = timerSound || entry.find("timer") != std::string::npos;
    EXPECT_TRUE(timerSound);

    const float H = h.director()->getWinSize().height;
    const float height = jail->getContentSize().height * jail->getScaleY();
    EXPECT_FLOAT_EQ(height, H);
    // The jail is as tall as the screen and starts with its lower edge at the top of it, just out
    // of sight: for H = 1024 its centre is at 1024 + 512 = 1536. Halfway through the fall it has
    // dropped by H / 2, to 1024.
    EXPECT_FLOAT_EQ(jail->getPositionY(), H + height / 2);
    h.stepSeconds(7.5);  // halfway through its 15 seconds
    EXPECT_NEAR(jail->getPositionY(), H + height / 2 - H / 2, 3.0f);
    int jails = 0;
    // getChildByTag gives one match at most, so the children are counted to find a second jail.
    for (const auto& child : level->getChildren())
        if (child->getTag() == KXGameLayer::kJailTag) ++jails;
    EXPECT_EQ(jails, 1) << "once per level";
}

TEST_F(GameLayerIntro, StreakPresentationsStandAboveTheLevelSeeThroughOverASolidTwin) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 5);
    const auto texts = h.findAll([](engine::Node* n) {
        auto* label = dynamic_cast<engine::Label*>(n);
        return label && label->getString() == "Well Done!";
    });
    ASSERT_EQ(texts.size(), 2u);
    // In draw order: the solid one under the furniture first, the faded one over it last.
    const engine::Node* solid = texts[0];
    const engine::Node* faded = texts[1];
    EXPECT_EQ(solid->getParent()->getParent(), level->getLayout().backdrop);
    EXPECT_EQ(faded->getParent()->getParent(), level);
    for (const engine::Node* text : texts)
        EXPECT_EQ(text->getParent()->getLocalZOrder(), KXGameLayer::kPresentationZ);
    EXPECT_EQ(solid->getDisplayedOpacity(), 255);
    EXPECT_EQ(faded->getDisplayedOpacity(), level_effects::kSeeThroughOpacity);
}

}  // namespace
