#include "GameLayerFixture.h"
#include "app/Navigation.h"
#include "engine/backend/InputEvent.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/service/AudioEngine.h"
#include "game/KXPausePopup.h"
#include "game/PowerupType.h"

namespace {

class GameLayerPause : public GameLayerFixture {
protected:
    /// The popup's button for `choice` (resume, replay, home).
    engine::MenuItem* pauseButton(KXGameLayer* level, int choice) const {
        engine::ColorLayer* popup = level->getPausePopup();
        if (!popup) return nullptr;
        for (const auto& child : popup->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
                return dynamic_cast<engine::MenuItem*>(menu->getChildByTag(choice));
        return nullptr;
    }

    std::size_t soundsPlayed() const {
        return engine::AudioEngine::getInstance()->getRecord().size();
    }
};

TEST_F(GameLayerPause, TheBackKeyDuringTheCountdownDoesNothing) {
    writeParagraphs(0, {words(20)});
    skipIntroductions();
    KXGameLayer* level = startLevel();
    h.stepSeconds(1.5);
    const std::size_t sounds = soundsPlayed();
    h.pressBack();
    EXPECT_EQ(level->getPausePopup(), nullptr);
    EXPECT_EQ(soundsPlayed(), sounds);
    h.stepSeconds(1.6);
    EXPECT_TRUE(level->isStarted()) << "the countdown ran on";
}

TEST_F(GameLayerPause, TheBackKeyOpensAndClosesThePopup) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    h.pressBack();
    ASSERT_NE(level->getPausePopup(), nullptr);
    EXPECT_TRUE(level->isPaused());
    EXPECT_FALSE(level->getTextField()->isAttachedWithIME());
    EXPECT_FALSE(level->getInputMenu()->isEnabled());
    EXPECT_FALSE(level->getHud()->getPowerupMenu()->isEnabled());
    for (const char* caption : {"Resume", "Replay", "Home"})
        EXPECT_NE(h.findLabel(caption), nullptr) << caption;

    h.pressBack();
    EXPECT_EQ(level->getPausePopup(), nullptr);
    EXPECT_FALSE(level->isPaused());
    EXPECT_TRUE(level->getInputMenu()->isEnabled());
    EXPECT_TRUE(level->getHud()->getPowerupMenu()->isEnabled());
    EXPECT_FALSE(level->getTextField()->isAttachedWithIME()) << "until the input box is touched";
    h.tap(level->getInputMenu()->getChildren().front().get());
    EXPECT_TRUE(level->getTextField()->isAttachedWithIME());
}

TEST_F(GameLayerPause, TimeInThePopupKeepsTheBudgetButLowersTheSpeed) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 3);
    h.stepSeconds(1.9);
    ASSERT_TRUE(h.tap(level->getHud()->getPauseItem()));
    ASSERT_NE(level->getPausePopup(), nullptr);
    const int remaining = level->getScore().getRemainingSeconds();
    h.stepSeconds(20);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining);

    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kResume)));
    EXPECT_EQ(level->getPausePopup(), nullptr);
    h.stepSeconds(1.0);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining - 1);
    // 3 words over the 23 wall-clock seconds since typing started.
    EXPECT_NEAR(level->getScore().getWpm(), 3.0f / (23.0f / 60.0f), 0.01);
}

TEST_F(GameLayerPause, APauseKeepsEveryBoughtPowerupOffered) {
    writeParagraphs(0, {words(20)});
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        db().updatePowerupStatus(type, 1);
    KXGameLayer* level = playLevel();
    KXHudLayer* hud = level->getHud();
    ASSERT_EQ(hud->getPowerupTypes(), (std::vector<int>{1, 2, 5, 6, 7}));
    auto offered = [hud](std::size_t i) {
        const KXPowerupButton* button = hud->getPowerupButtons()[i].get();
        return button->getParent() && button->isVisible() && button->isEnabled() &&
               hud->getPowerupController()->isPowerupActivated(hud->getPowerupTypes()[i]);
    };
    // The offers opened with "GO!"; the rim tells how long ago.
    const float open = (1 - hud->getPowerupButtons()[2]->getOfferRing()->getShare()) *
                       KXPowerupButton::kOfferWindow;
    h.stepSeconds(0.2 - open);

    ASSERT_TRUE(h.tap(hud->getPauseItem()));
    h.stepSeconds(11);
    h.pressBack();
    ASSERT_EQ(level->getPausePopup(), nullptr);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(offered(i)) << i;

    // 9.8 s of the offer were left.
    h.stepSeconds(9.7);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(offered(i)) << i;
    h.stepSeconds(0.2);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(offered(i)) << i;
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        EXPECT_EQ(db().getPowerupStatus(type), 1) << "an offer run out spends nothing";
}

TEST_F(GameLayerPause, WithNoLivesReplayIsGreyedAndInertWhileResumeAndHomeWork) {
    writeParagraphs(0, {words(20)});
    db().updateLives(1);  // the level takes it
    KXGameLayer* level = playLevel();
    level->showPausePopup();
    engine::MenuItem* replay = pauseButton(level, KXPausePopup::kReplay);
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->isEnabled());
    EXPECT_EQ(replay->getDisplayedOpacity(), 128);
    EXPECT_EQ(h.findLabel("Replay")->getOpacity(), 128);
    h.tap(replay);
    h.step(2);
    EXPECT_EQ(currentLevel(), level);
    EXPECT_NE(level->getPausePopup(), nullptr);

    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kResume)));
    EXPECT_EQ(level->getPausePopup(), nullptr);

    level->showPausePopup();
    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kHome)));
    h.step(2);
    ASSERT_NE(h.runningScene(), nullptr);
    EXPECT_EQ(h.runningScene()->getName(), "StageSelection");
    EXPECT_EQ(db().getUserLives(), 0) << "leaving does not return the life";
    EXPECT_FALSE(session().isUpdatingLives());
    EXPECT_EQ(db().getLevelWpm(0, 0), 0.0f);
}

TEST_F(GameLayerPause, ADoubleTapOnHomeLeavesOnce) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    int built = 0;
    quill::Navigation::addFactory(quill::screen::kStageSelection, [&built] {
        ++built;
        auto scene = engine::Scene::create();
        scene->setName("StageSelection");
        return scene;
    });
    level->showPausePopup();
    const engine::Node* home = pauseButton(level, KXPausePopup::kHome);
    const engine::Size size = home->getContentSize();
    const engine::Vec2 at =
        h.director()->convertToWindow(home->convertToWorldSpace({size.width / 2, size.height / 2}));
    for (auto type : {engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded,
                      engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded}) {
        engine::InputEvent e;
        e.type = type;
        e.point = at;
        h.window().pushEvent(e);
    }
    h.step(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(h.runningScene()->getName(), "StageSelection");
}

TEST_F(GameLayerPause, ReplayStartsTheSameLevelAfreshForAnotherLife) {
    writeParagraphs(0, {words(20)});
    db().updateLives(5);
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 4);
    level->showPausePopup();
    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kReplay)));
    h.step(2);

    KXGameLayer* again = currentLevel();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(db().getUserLives(), 3);
    EXPECT_EQ(again->getParagraph()->getNumberOfRemainingWords(), 20);
    EXPECT_EQ(again->getParagraph()->getParent(), again);
    ASSERT_NE(session().getPowerUpInCurrentSession(), nullptr);
    EXPECT_EQ(session().getPowerUpInCurrentSession()[0], 1) << "the loadout is applied again";
    finishCountdown();
    typeCurrentWords(again, 1);
    EXPECT_EQ(again->getScore().getCorrectWords(), 1);
    EXPECT_EQ(db().getLevelStars(0, 0), 0);
}

}  // namespace
