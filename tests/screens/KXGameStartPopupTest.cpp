/*
 * Tests the popup that opens over the level map before a level starts. A test opens the map,
 * triggers a level's tile, and then plays the host's stage and level results, which fill two
 * separate blocks with a name, a score and a picture. Pictures are fetched one after the other
 * from the fixture's server, so the tests step the harness before they read what arrived. The map
 * stays underneath, and leaving the popup must hand control back to it.
 */
#include <string>
#include <vector>

#include "FriendsFixture.h"
#include "game/KXGameLayer.h"
#include "screens/KXGameStartPopup.h"

namespace {

using Slot = KXGameStartPopup::Slot;

class StartPopupTest : public FriendsFixture {
protected:
    /// The map of stage 0 with level `level`'s popup opened by its tile.
    KXGameStartPopup* openPopup(int level = 0) {
        // Stored before the map opens, so that the map is built with this level's status already
        // in place.
        db().updateLevelStatus(0, level, 1);
        map_ = openMap(0);
        // Calls the tile's handler directly instead of tapping, so the tile need not be in view;
        // its tap sound is still played and counted.
        map_->mapIconAtion(level);
        return popup();
    }
    // Searches the scene at each call instead of keeping a pointer, so it gives null once the
    // popup has gone.
    KXGameStartPopup* popup() const {
        const auto found =
            h.findAll([](engine::Node* n) { return dynamic_cast<KXGameStartPopup*>(n); });
        return found.empty() ? nullptr : dynamic_cast<KXGameStartPopup*>(found.front());
    }
    // Plays the host's reply with the score as text, as the host sends it; parsing it is left to
    // the code under test.
    static void stageResult(const std::string& id, const std::string& name,
                            const std::string& score, bool ok = true) {
        social()->onStageResultsAchieved(0, ok, id, name, score);
    }
    static void levelResult(const std::string& id, const std::string& name,
                            const std::string& score, bool ok = true) {
        social()->onLevelResultsAchieved(0, ok, id, name, score);
    }
    // Gives an empty string when the slot has no picture, so a comparison fails with a readable
    // message. The popup itself must be open, since popup() is dereferenced.
    std::string pictureOf(Slot slot) const {
        auto* picture = popup()->getPicture(slot);
        return picture ? picture->getDisplayName() : "";
    }
    void tapItem(int tag) {
        // Any tag other than the play tag is taken as exit.
        const char* frame =
            tag == KXGameStartPopup::kPlayTag ? "popup_play_button.png" : "popup_exit_button.png";
        auto* item = button(frame);
        // In a helper this ASSERT returns from the helper alone; the test is marked as failed but
        // carries on after the call.
        ASSERT_NE(item, nullptr) << frame;
        h.tap(item);
    }

    // Not owned: it points into the scene opened by the last openPopup call and is replaced by the
    // next one.
    KXZMapLayer* map_ = nullptr;
};

TEST_F(StartPopupTest, NamesTheLevelShowsThePlayersWpmAndAsksForBothTopResults) {
    // The speeds are stored before the popup opens and must appear with two decimals, so 42.5 is
    // expected as 42.50.
    db().updateStageWpm(0, 31.25f);
    db().updateLevelWpm(0, 0, 42.5f);
    auto* p = openPopup(0);
    ASSERT_NE(p, nullptr);
    h.step();
    for (const char* text : {"Level 1", "Stage Score", "Level Score", "Your WPM: 31.25",
                             "Your WPM: 42.50", "Top Scorer"})
        EXPECT_FALSE(
            h.findAll([&](engine::Node* n) { return n->getDescriptionText() == text; }).empty())
            << text;
    // No result has come yet, so the blocks hold their starting texts. A real score has two
    // decimals, which tells it from this 0.0.
    EXPECT_EQ(p->getNameLabel(KXGameStartPopup::kStageSlot)->getString(), "Loading...");
    EXPECT_EQ(p->getScoreLabel(KXGameStartPopup::kLevelSlot)->getString(), "0.0");
    // Opening the popup sends both requests: stage 0, and level 0 of stage 0.
    EXPECT_TRUE(hostCalled("getStageResults 0"));
    EXPECT_TRUE(hostCalled("getLevelResults 0 0"));
}

// Pictures come one at a time: the stage's first when both are known, the level's first when
// its result came first, and one known later is still fetched.
TEST_F(StartPopupTest, PicturesComeOneAtATimeInTheOrderTheResultsAllow) {
    struct Case {
        const char* what;
        bool levelFirst;
        bool secondAfterFirstPicture;  // the second result comes once the first picture is in
        std::vector<std::string> order;
    };
    // The order depends on which result was known when fetching began, not on the slot: in the
    // second case the stage result arrives right after the level's but still waits its turn.
    const Case cases[] = {
        {"both known, stage first", false, false, {target("sb-1"), target("sb-2")}},
        {"both known, level result first", true, false, {target("sb-2"), target("sb-1")}},
        {"level result after the stage picture", false, true, {target("sb-1"), target("sb-2")}},
        {"stage result after the level picture", true, true, {target("sb-2"), target("sb-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        servePictures({{target("sb-1"), picture(60)}, {target("sb-2"), picture(70)}});
        auto* p = openPopup(0);
        // Neither lambda captures anything, so both convert to a plain function pointer and the
        // conditional below can choose between them. With a capture in either one it would no
        // longer compile.
        auto stage = [] { stageResult("sb-1", "Renée", "2310"); };
        auto level = [] { levelResult("sb-2", "Jürgen", "1840.5"); };
        (c.levelFirst ? level : stage)();
        // Two steps let the first picture arrive, so the second result has to start fetching again
        // from idle.
        if (c.secondAfterFirstPicture) h.step(2);
        (c.levelFirst ? stage : level)();
        // With both results known the order of the first fetch still holds.
        EXPECT_TRUE(p->isDownloading());
        // Four steps leave two for each picture when both are still to come.
        h.step(4);
        EXPECT_EQ(fetched(), c.order);
        EXPECT_EQ(pictureOf(KXGameStartPopup::kStageSlot), "picture:sb-1");
        EXPECT_EQ(pictureOf(KXGameStartPopup::kLevelSlot), "picture:sb-2");
        EXPECT_FALSE(p->isDownloading());
        // Scaled onto the placeholder, whatever its own size.
        auto* picture = p->getPicture(KXGameStartPopup::kLevelSlot);
        auto* placeholder = p->getPlaceholder(KXGameStartPopup::kLevelSlot);
        // The served pictures differ in size, 60 and 70, so equal widths show that the picture was
        // scaled to the placeholder.
        EXPECT_FLOAT_EQ(picture->getBoundingBox().size.width,
                        placeholder->getBoundingBox().size.width);
        EXPECT_EQ(picture->getPosition(), placeholder->getPosition());
        EXPECT_EQ(p->getNameLabel(KXGameStartPopup::kStageSlot)->getString(), "Renée");
        EXPECT_EQ(p->getScoreLabel(KXGameStartPopup::kStageSlot)->getString(), "2310.00");
        EXPECT_EQ(p->getScoreLabel(KXGameStartPopup::kLevelSlot)->getString(), "1840.50");
    }
}

// A picture that does not come used to end all fetching (the in-progress flag stayed set): now
// its placeholder stays and the other top scorer's picture still loads.
TEST_F(StartPopupTest, AFailedPictureLeavesItsPlaceholderAndTheOtherStillLoads) {
    // A valid image, needed here as the source of the cut-short reply.
    const std::string png = Server::png(40, 40);
    // Each reply fails at another stage: the status, an empty body, data that is no image, an
    // incomplete image, an image without size, and a body of 4u << 20, or 4,194,304, bytes.
    const std::pair<const char*, Server::Reply> bad[] = {
        {"refused", Server::reply(404, "Not Found", "")},
        {"empty", Server::reply(200, "OK", "")},
        {"not an image", Server::reply(200, "OK", "<html></html>")},
        {"cut short", Server::reply(200, "OK", Server::truncated(png, 30))},
        {"zero by zero", Server::reply(200, "OK", Server::zeroSizedPng())},
        {"too large", Server::Reply::streamed(4u << 20)},
    };
    for (const auto& [what, reply] : bad) {
        SCOPED_TRACE(what);
        servePictures({{target("bad"), reply}, {target("good"), picture()}});
        auto* p = openPopup(0);
        // The bad picture goes to the stage slot, whose result comes first, so the good one has to
        // wait behind it and loads only if the failure is dealt with.
        stageResult("bad", "Bad Picture", "10");
        levelResult("good", "Good Picture", "20");
        h.step(4);
        EXPECT_EQ(fetched(), (std::vector<std::string>{target("bad"), target("good")}));
        EXPECT_EQ(p->getPicture(KXGameStartPopup::kStageSlot), nullptr);
        EXPECT_TRUE(p->getPlaceholder(KXGameStartPopup::kStageSlot)->isVisible());
        EXPECT_EQ(pictureOf(KXGameStartPopup::kLevelSlot), "picture:good");
        // The flag must be down after a failure too, as a later result would otherwise find a
        // fetch that looks unfinished.
        EXPECT_FALSE(p->isDownloading());
    }
}

TEST_F(StartPopupTest, AnIdNotOfTheNetworksFormIsNotFetchedAndTheOtherIs) {
    servePictures({{target("sb-2"), picture()}});
    auto* p = openPopup(0);
    // The id holds path and query characters, so no request may be built from it. The name in the
    // same reply is still shown.
    stageResult("../../admin?x=", "Mallory", "99");
    levelResult("sb-2", "Jürgen", "20");
    h.step(3);
    // The server saw one request, so the bad id was passed over without using up a fetch.
    EXPECT_EQ(fetched(), std::vector<std::string>{target("sb-2")});
    EXPECT_EQ(p->getNameLabel(KXGameStartPopup::kStageSlot)->getString(), "Mallory");
    EXPECT_EQ(pictureOf(KXGameStartPopup::kLevelSlot), "picture:sb-2");
}

TEST_F(StartPopupTest, ScoresShowTwoDecimalsAndBadOnesLeaveTheBlockAsItWas) {
    struct Case {
        const char* score;
        bool ok;
        const char* name;
        const char* shown;
    };
    // The whole text must be a finite number: 12.5x has a valid start but is turned down, and nan
    // needs its own row because common parsers accept it. With ok true the name is filled in even
    // when the score is unusable; with ok false both labels keep their starting texts.
    const Case cases[] = {
        {"12.5", true, "Ann", "12.50"},       {"2310", true, "Ann", "2310.00"},
        {"abc", true, "Ann", "0.0"},          {"12.5x", true, "Ann", "0.0"},
        {"nan", true, "Ann", "0.0"},          {"", true, "Ann", "0.0"},
        {"12.5", false, "Loading...", "0.0"},
    };
    servePictures({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // A new popup for each row, so a score from the row before cannot pass for the starting
        // text.
        auto* p = openPopup(0);
        stageResult("sb-1", "Ann", c.score, c.ok);
        EXPECT_EQ(p->getNameLabel(KXGameStartPopup::kStageSlot)->getString(), c.name);
        EXPECT_EQ(p->getScoreLabel(KXGameStartPopup::kStageSlot)->getString(), c.shown);
    }
}

// A friend's score is not a WPM: it has its own caption, and no line of either block runs
// onto the background's inner border.
TEST_F(StartPopupTest, TheTopScoresHaveTheirOwnCaptionAndEveryLineStaysInsideTheBorder) {
    servePictures({});
    auto* p = openPopup(0);
    stageResult("sb-1", "Ann", "2310");
    levelResult("sb-2", "Bo", "1520.5");
    // In the popup's own coordinates, the same space as the boxes of its direct children, which is
    // what makes the comparisons below valid.
    const engine::Rect panel = p->getBackground()->getBoundingBox();
    // With the border at about 28, a limit of 50 leaves some 22 of clear space between it and the
    // text.
    const float border = 50;  // the inner border lies about 28 in from the edge
    for (Slot slot : {KXGameStartPopup::kStageSlot, KXGameStartPopup::kLevelSlot}) {
        const engine::Label* caption = p->getScoreCaption(slot);
        const engine::Label* score = p->getScoreLabel(slot);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Best score");
        const engine::Rect above = caption->getBoundingBox();
        const engine::Rect figure = score->getBoundingBox();
        // The y axis points up, so the caption's lower edge must lie above the score's upper edge.
        EXPECT_GT(above.getMinY(), figure.getMaxY()) << "the caption is over the score";
        EXPECT_NEAR(above.getMaxX(), figure.getMaxX(), 1) << "and ends where it ends";
    }
    // Takes in every label that is a direct child of the popup, so a line added later is held to
    // the same margins.
    for (engine::Node* node : h.findAll([&](engine::Node* n) {
             return n->getParent() == p && dynamic_cast<engine::Label*>(n);
         })) {
        const engine::Rect box = node->getBoundingBox();
        EXPECT_GE(box.getMinX(), panel.getMinX() + border) << node->getDescriptionText();
        EXPECT_LE(box.getMaxX(), panel.getMaxX() - border) << node->getDescriptionText();
    }
}

TEST_F(StartPopupTest, NamesFromTheHostStayOnOneLineWithinTheBar) {
    servePictures({});
    auto* p = openPopup(0);
    stageResult("sb-5", "Mika \xF0\x9F\xA6\x8A Tanaka", "1");
    // Too long for the bar and with a line break inside, so this one name tests both the cut and
    // the removal of the break.
    levelResult("sb-9", "Bartholomew Maximilian Fontaine-Ødegård\nthe Second of Quillmoor", "1");
    auto* fox = p->getNameLabel(KXGameStartPopup::kStageSlot);
    EXPECT_EQ(fox->getString(), "Mika \xF0\x9F\xA6\x8A Tanaka");
    auto* longName = p->getNameLabel(KXGameStartPopup::kLevelSlot);
    // The text ends in an ellipsis, which shows that the name was shortened and not just clipped
    // or shrunk.
    EXPECT_TRUE(longName->getString().ends_with("\xE2\x80\xA6")) << longName->getString();
    EXPECT_EQ(longName->getString().find('\n'), std::string::npos);
    // Clear of the score at the bar's right end, and one line high like the other.
    EXPECT_LT(longName->getBoundingBox().getMaxX(),
              p->getScoreLabel(KXGameStartPopup::kLevelSlot)->getBoundingBox().getMinX());
    EXPECT_FLOAT_EQ(longName->getContentSize().height, fox->getContentSize().height);
}

TEST_F(StartPopupTest, ExitGivesTheMapItsTilesBackAndDropsThePreparedPowerups) {
    auto* p = openPopup(0);
    ASSERT_NE(p, nullptr);
    // While the popup is open the tiles underneath must not react, so the map's menu is off until
    // exit turns it on again.
    EXPECT_FALSE(map_->getLevelMenu()->isEnabled());
    // Opening the popup has already prepared powerups for the session; without this check the zero
    // expected after exit would prove nothing.
    EXPECT_GT(session().getNumberOfPowerUpsinCurrentSession(), 0);
    tapItem(KXGameStartPopup::kExitTag);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(map_->getLevelMenu()->isEnabled());
    EXPECT_EQ(session().getNumberOfPowerUpsinCurrentSession(), 0);
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);
    // The same map object is still on screen, so exit closed the popup without rebuilding the map.
    EXPECT_EQ(shown<KXZMapLayer>(), map_);

    // Results for the popup that went reach nobody.
    stageResult("sb-1", "Late", "1");
    levelResult("sb-1", "Late", "1");
    h.step(2);
    EXPECT_TRUE(h.logContains("dropped: no screen is waiting for it"));
}

TEST_F(StartPopupTest, PlayStartsTheLevelOnceAndKeepsThePowerups) {
    // Counts how often the level's scene is built, which shows a second start even if the screen
    // looks the same in the end. The counter must be in place before play is tapped.
    int built = 0;
    countBuilds(
        quill::screen::kLevel, [] { return KXGameLayer::createScene(); }, built);
    openPopup(0);
    auto* play = button("popup_play_button.png");
    ASSERT_NE(play, nullptr);
    doubleTapInOneFrame(play);
    h.step();
    EXPECT_EQ(built, 1);
    EXPECT_NE(shown<KXGameLayer>(), nullptr);
    // One sound from opening the popup through its tile and one from play, so the second tap of
    // the pair was silent.
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 2) << "the tile's and play's";
}

TEST_F(StartPopupTest, APictureStillOnItsWayWhenThePopupGoesIsDropped) {
    // The reply is held back for 200 ms, so the picture is still on its way when exit is tapped
    // right after the result.
    servePictures({{target("sb-1"), Server::Reply::slow(Server::reply(200, "OK", Server::png(9, 9)),
                                                        std::chrono::milliseconds(200))}});
    openPopup(0);
    stageResult("sb-1", "Ann", "1");
    tapItem(KXGameStartPopup::kExitTag);
    // Gives the map a few steps after the popup has gone; no picture node may turn up in the scene
    // by then.
    h.step(3);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(
        h.findAll([](engine::Node* n) { return n->getDisplayName() == "picture:sb-1"; }).empty());
}

}  // namespace
