/*
 * Drives the friends screen in its three types: asking for lives, answering friends' requests for
 * them, and taking lives received. A test opens the screen, plays the host's reply through
 * social(), steps the harness, and then reads the recorded host calls, message boxes, cells and
 * the scene shown. The list reply has to come before any cell can be tapped, and the action reply
 * after the action has gone out. The record of host calls and boxes is shared by the passes of a
 * loop, so loops clear it before they compare exact contents.
 */
#include <string>
#include <vector>

#include "FriendsFixture.h"
#include "screens/KXFriendsLayer.h"
#include "screens/KXZStages.h"

namespace {

using Items = std::vector<std::string>;

// Paired with kNames by position: row i shows kNames[i] and fetches the picture of kIds[i], so
// both lists must keep the same length and order.
const Items kIds = {"sb-1", "sb-2", "sb-3"};
const Items kNames = {"Renée Fontaine", "Jürgen Weiß", "Mika \xF0\x9F\xA6\x8A Tanaka"};

class FriendsTest : public FriendsFixture {
protected:
    // Signed in is the default here, so open() leads straight to the list request; a test of the
    // sign-in path sets the flag back to false before it opens the screen.
    void SetUp() override {
        FriendsFixture::SetUp();
        settings().setBoolForKey("IS_USER_LOGGED_IN", true);
    }
    /// The friends screen of `type` on screen, as its opener opens it.
    KXFriendsLayer* open(int type) {
        // The step has to come before shown(), which looks at the scene on screen. The pointer
        // belongs to that scene, so use it only while the screen stays open.
        h.runScene(KXFriendsLayer::createWithType(type));
        h.step();
        return shown<KXFriendsLayer>();
    }
    /// The host's list reply for the screen's type (the latest request of its kind).
    static void answerList(int type, bool ok, const Items& ids, const Items& names) {
        // Each screen type has its own reply callback, though all take the same arguments. A type
        // that is neither of the first two falls through to the accepted lives reply.
        if (type == KXFriendsLayer::kAskForLives)
            social()->onFriendListAchieved(0, ok, ids, names);
        else if (type == KXFriendsLayer::kLifeRequests)
            social()->onRequestListAchieved(0, ok, ids, names);
        else
            social()->onAcceptedLives(0, ok, ids, names);
    }
    // The counterpart of answerList for the action button: call it once the press has sent its
    // request, with ok false to play a host failure.
    static void answerAction(int type, bool ok) {
        if (type == KXFriendsLayer::kAskForLives)
            social()->onRequestSent(0, ok);
        else if (type == KXFriendsLayer::kLifeRequests)
            social()->onAcceptLifeRequest(0, ok);
        else
            social()->onLivesUsed(0, ok);
    }
    /// The screen of `type` with kIds listed and their pictures served.
    KXFriendsLayer* openListed(int type) {
        // The pictures must be on the server before the list is answered, since the reply is what
        // makes the screen fetch them.
        servePictures({{target("sb-1"), picture()},
                       {target("sb-2"), picture()},
                       {target("sb-3"), picture()}});
        auto* screen = open(type);
        answerList(type, true, kIds, kNames);
        // Two steps for each row: 3 ids give 6 steps, by which time the first test expects all
        // three pictures in place.
        h.step(kIds.size() * 2);
        return screen;
    }
    // at() throws if the list has no such row, so a missing cell ends the test instead of reading
    // past the end. A second tap on the same cell unchecks it.
    void check(KXFriendsLayer* screen, std::size_t index) { h.tap(screen->getCells().at(index)); }
    void pressAction(KXFriendsLayer* screen) { h.tap(screen->getActionButton()); }
    /// Whether the screen shown is the one `name` opens.
    bool showing(const std::string& name) const {
        // The map is recognised by its layer's type, the other screens by their scene name.
        if (name == quill::screen::kLevelMap) return shown<KXZMapLayer>() != nullptr;
        return shownSceneName() == name;
    }
    // Returns the text itself when some node carries it and an empty string otherwise, so a failed
    // EXPECT_EQ prints the text that was not found.
    std::string label(const std::string& text) const {
        const auto found =
            h.findAll([&](engine::Node* n) { return n->getDescriptionText() == text; });
        return found.empty() ? "" : text;
    }
};

TEST_F(FriendsTest, EachSceneTypeAsksForItsListAndShowsItWithTitleAndAction) {
    struct Case {
        int type;
        const char* request;
        const char* title;
        const char* action;
        const char* explanation;  // under the title
    };
    const Case cases[] = {
        {KXFriendsLayer::kAskForLives, "getUserFriends", "Requests", "Send",
         "Ask friends for a life: check them, then press Send."},
        {KXFriendsLayer::kLifeRequests, "getLifeRequests", "Friends", "Accept",
         "Friends who asked you for a life: check them, then press Accept."},
        {KXFriendsLayer::kLivesReceived, "getAcceptedLives", "Bank", "Accept",
         "Lives your friends gave you: check them, then press Accept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The checks below read host calls by index, so the calls of the previous type must be
        // gone before this one opens.
        social()->clearHostCalls();
        auto* screen = openListed(c.type);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(shownSceneName(), quill::screen::kFriends);
        // openListed has already answered the list, so three calls are expected in this order: the
        // busy indicator goes up, the list is requested, and the indicator comes down.
        EXPECT_EQ(hostCalls().at(0), "showProgress");
        EXPECT_EQ(hostCalls().at(1), c.request);
        EXPECT_EQ(hostCalls().at(2), "removePorgress");
        EXPECT_EQ(label(c.title), c.title);
        EXPECT_EQ(label(c.action), c.action);
        const engine::Node* explanation = h.findLabel(c.explanation);
        // Stops the test here, because the position check below dereferences the label.
        ASSERT_NE(explanation, nullptr);
        // Between the title and the list.
        EXPECT_GT(explanation->getBoundingBox().getMinY(),
                  screen->getCells()[0]->convertToWorldSpace({0, 0}).y +
                      screen->getCells()[0]->getContentSize().height);
        // The sizes must agree before the loop, which indexes the cells by the positions of kIds.
        ASSERT_EQ(screen->getCells().size(), kIds.size());
        for (std::size_t i = 0; i < kIds.size(); ++i) {
            EXPECT_EQ(screen->getCells()[i]->getNameLabel()->getString(), kNames[i]);
            EXPECT_EQ(h.findAll([&](engine::Node* n) {
                           return n->getDisplayName() == "picture:" + kIds[i];
                       }).size(),
                      1u)
                << kIds[i];
        }
        // Top to bottom, the first at the top of the view.
        EXPECT_GT(screen->getCells()[0]->getPositionY(), screen->getCells()[1]->getPositionY());
        // Exact equality also catches a repeated fetch: each type must ask for its three pictures
        // once, in row order.
        EXPECT_EQ(fetched(), (Items{target("sb-1"), target("sb-2"), target("sb-3")}));
    }
}

TEST_F(FriendsTest, SignsInFirstWhenSignedOut) {
    // Overrides what SetUp stored, and has to happen before open(), where the screen decides
    // between signing in and asking for its list.
    settings().setBoolForKey("IS_USER_LOGGED_IN", false);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        social()->clearHostCalls();
        open(type);
        // Asking for lives shows the busy indicator while signing in; the others do not.
        EXPECT_EQ(hostCallCount("showProgress"), type == 0 ? 1 : 0);
        EXPECT_EQ(hostCallCount("facebookSignin"), 1);
        // The next pass again expects one facebookSignin call, so the loop relies on this
        // successful reply leaving the stored logged-in flag false.
        social()->onfacebookSignIn(0, true);
        EXPECT_EQ(hostCalls().back(), type == 0   ? "getUserFriends"
                                      : type == 1 ? "getLifeRequests"
                                                  : "getAcceptedLives");
    }
    // A failed sign-in leaves an empty screen that back still leaves.
    social()->clearHostCalls();
    auto* screen = open(1);
    social()->onfacebookSignIn(0, false);
    // Type 1 showed no busy indicator while signing in, yet the failure still ends with the call
    // that removes it.
    EXPECT_EQ(hostCalls().back(), "removePorgress");
    EXPECT_EQ(hostCallCount("getLifeRequests"), 0);
    EXPECT_TRUE(screen->getCells().empty());
    h.pressBack();
    h.step();
    EXPECT_EQ(shownSceneName(), quill::screen::kStageSelection);
}

// Covers six replies, a failed and an empty list for each type. In all of them the screen shows
// one message box and goes back to where its type came from.
TEST_F(FriendsTest, AListThatFailsOrIsEmptySaysSoAndLeaves) {
    struct Case {
        int type;
        bool ok;
        // Title and message joined by a bar, the form in which messageBoxes() reports a box.
        const char* box;
        const char* leavesFor;
    };
    // Type 0 has different boxes for a failure and for an empty list, while types 1 and 2 use one
    // text for both. The comparison is exact, spelling included, so a changed text has to be
    // changed here too.
    const Case cases[] = {
        {0, false, "Error|Sorry an error occured while getting friend list", "KXZMapLayer"},
        {0, true,
         "Friends not found|Sorry couldn't find any of your friends who are using this app",
         "KXZMapLayer"},
        {1, false, "Request Not Found|Sorry could not find and request from friends",
         "StageSelection"},
        {1, true, "Request Not Found|Sorry could not find and request from friends",
         "StageSelection"},
        {2, false, "Request Not Found|Sorry could not find any accpted life request",
         "StageSelection"},
        {2, true, "Request Not Found|Sorry could not find any accpted life request",
         "StageSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.ok ? " empty" : " failed"));
        // Without this the boxes of earlier passes would still be recorded, and the comparison
        // with a single box would fail.
        engine::Platform::clearRecord();
        open(c.type);
        answerList(c.type, c.ok, {}, {});
        h.step();
        EXPECT_EQ(messageBoxes(), Items{c.box});
        EXPECT_TRUE(showing(c.leavesFor));
    }
}

TEST_F(FriendsTest, CheckAllAndSingleCellsFlipTheChecks) {
    auto* screen = openListed(0);
    // Reads the cells afresh at each call, so the same lambda serves before and after every tap.
    auto checked = [&] {
        std::vector<bool> out;
        for (auto* cell : screen->getCells()) out.push_back(cell->getChecked());
        return out;
    };
    h.tap(screen->getCheckAllButton());
    EXPECT_EQ(checked(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(screen->getCheckAllMark()->isVisible());
    EXPECT_TRUE(screen->getCells()[1]->getCheckMark()->isVisible());
    // Unchecking one row leaves the check-all mark on, so the mark records the last check-all tap
    // and not whether every row is checked.
    check(screen, 1);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(screen->getCheckAllMark()->isVisible()) << "the mark stays";
    // The mark is on and the rows are true, false, true. Three taps set all rows to off, on, off.
    // Had each tap inverted the rows one by one, they would end as false, true, false.
    h.tap(screen->getCheckAllButton());
    h.tap(screen->getCheckAllButton());
    h.tap(screen->getCheckAllButton());
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(screen->getCheckAllMark()->isVisible());
    EXPECT_FALSE(screen->getCells()[0]->getCheckMark()->isVisible());
}

TEST_F(FriendsTest, TheActionGoesOutOnceForTheCheckedFriendsAndLeavesOnSuccess) {
    struct Case {
        int type;
        const char* call;
        const char* leavesFor;
        const char* confirmation;  // a toast on the screen it leaves for
    };
    const Case cases[] = {
        {0, "sendLifeRequest sb-1,sb-3", "KXZMapLayer", "Asked 2 friends for a life."},
        {1, "acceptLifeRequest sb-1,sb-3", "StageSelection", "Sent a life to 2 friends."},
        {2, "userUsedLives sb-1,sb-3", "StageSelection", "Took 2 lives from the bank."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // One life leaves room for both gifts checked below, since the limit is five; a full count
        // would keep type 2 from sending its request.
        db().updateLives(1);
        auto* screen = openListed(c.type);
        social()->clearHostCalls();
        pressAction(screen);
        EXPECT_TRUE(hostCalls().empty()) << "nobody is checked: nothing is sent";
        // Row 2 is checked before row 0, but the call expected lists sb-1 before sb-3: the ids go
        // out in list order, not in the order of the taps.
        check(screen, 2);
        check(screen, 0);
        // A double tap, and a tap while the request is out, send nothing more.
        doubleTapInOneFrame(screen->getActionButton());
        pressAction(screen);
        EXPECT_EQ(hostCalls(), (Items{"showProgress", c.call}));
        // The pending flag and the disabled button hold until the host replies; together with the
        // unchanged call list they show that the extra taps were swallowed.
        EXPECT_TRUE(screen->isActionPending());
        EXPECT_FALSE(screen->getActionButton()->isEnabled());
        answerAction(c.type, true);
        h.step();
        // The lives used are acknowledged once kept, so the host forgets them.
        Items after{"showProgress", c.call, "removePorgress"};
        if (c.type == KXFriendsLayer::kLivesReceived) after.push_back("acknowledgeLives sb-1,sb-3");
        // The order matters for lives received: the acknowledgement comes after the busy indicator
        // is removed, and the other two types send none.
        EXPECT_EQ(hostCalls(), after);
        EXPECT_TRUE(showing(c.leavesFor));
        // The toast belongs to the screen that has just replaced this one, so it gets one more
        // step before it is looked for.
        h.step();
        EXPECT_NE(h.findLabel(c.confirmation), nullptr);
    }
}

// A failed action must leave the same screen usable: same layer, button enabled, nothing pending,
// and the checks still set.
TEST_F(FriendsTest, AFailedActionSaysSoAndStaysForARetry) {
    const std::pair<int, const char*> cases[] = {
        {0, "Error!|Error occured while posting requests, please try again"},
        {1, "Error!|Error occured while making connections..."},
        {2, "Error!|Error occured while making connections..."},
    };
    for (const auto& [type, box] : cases) {
        SCOPED_TRACE(box);
        engine::Platform::clearRecord();
        db().updateLives(1);
        auto* screen = openListed(type);
        check(screen, 0);
        pressAction(screen);
        answerAction(type, false);
        h.step();
        EXPECT_EQ(messageBoxes(), Items{box});
        // Compares the pointers, so a screen that was closed and opened anew would not pass.
        ASSERT_EQ(shown<KXFriendsLayer>(), screen);
        EXPECT_TRUE(screen->getActionButton()->isEnabled());
        EXPECT_FALSE(screen->isActionPending());
        social()->clearHostCalls();
        // Row 0 is not tapped again, so its check must have survived the failure. The two calls
        // are the busy indicator and the request.
        pressAction(screen);
        EXPECT_EQ(hostCalls().size(), 2u) << "the retry goes out";
    }
}

// Taking every gift marked all of them used on the host but kept at most five lives: the
// surplus was lost. Only the gifts there is room for are taken.
TEST_F(FriendsTest, TakingLivesTakesOnlyTheGiftsThereIsRoomFor) {
    // Lives before, rows checked from the top, the request expected, and the lives after the host
    // has confirmed.
    struct Case {
        int lives;
        int checked;
        const char* call;  // "" for none sent
        int after;
    };
    // The room is five minus the lives held. With 4 lives and 3 checked there is room for 1, so
    // just sb-1 goes out and the count ends at 5; 2 lives leave room for all 3. With 5 lives
    // nothing is sent and a message box says so.
    const Case cases[] = {
        {4, 3, "userUsedLives sb-1", 5},
        {2, 3, "userUsedLives sb-1,sb-2,sb-3", 5},
        {1, 2, "userUsedLives sb-1,sb-2", 3},
        {5, 2, "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        engine::Platform::clearRecord();
        db().updateLives(c.lives);
        auto* screen = openListed(KXFriendsLayer::kLivesReceived);
        for (int i = 0; i < c.checked; ++i) check(screen, static_cast<std::size_t>(i));
        social()->clearHostCalls();
        pressAction(screen);
        if (*c.call) {
            EXPECT_EQ(hostCalls(), (Items{"showProgress", c.call}));
            answerAction(KXFriendsLayer::kLivesReceived, true);
            h.step();
        } else {
            EXPECT_TRUE(hostCalls().empty());
            EXPECT_EQ(messageBoxes().size(), 1u);
        }
        // Checked in both branches: the count must also stay at 5 when no request went out.
        EXPECT_EQ(db().getUserLives(), c.after);
    }
}

// The lives added must come from the request that succeeded. Adding the failed one as well would
// give 1 + 3 + 1 = 5 instead of 2.
TEST_F(FriendsTest, ARetryAfterAFailedTakeAddsOnlyTheRequestThatSucceeded) {
    db().updateLives(1);
    auto* screen = openListed(KXFriendsLayer::kLivesReceived);
    h.tap(screen->getCheckAllButton());
    pressAction(screen);  // three gifts
    answerAction(KXFriendsLayer::kLivesReceived, false);
    h.step();
    // A failed request adds nothing, so the count is still the one stored at the start.
    EXPECT_EQ(db().getUserLives(), 1);
    // Rows 0 and 1 are checked from the failed attempt, so these taps uncheck them and leave row 2
    // alone for the retry.
    check(screen, 0);
    check(screen, 1);
    pressAction(screen);  // one gift
    // Checking again while it is out changes nothing of what it brings.
    check(screen, 0);
    EXPECT_EQ(hostCalls().back(), "userUsedLives sb-3");
    answerAction(KXFriendsLayer::kLivesReceived, true);
    h.step();
    // 1 life plus the one gift sent. Counting the checked rows when the reply arrives would
    // include row 0 again and give 3.
    EXPECT_EQ(db().getUserLives(), 2);
}

TEST_F(FriendsTest, MoreIdsThanNamesShowOnlyNamedRowsAndFetchNoMorePictures) {
    servePictures({{target("sb-1"), picture()}, {target("sb-2"), picture()}});
    auto* screen = open(0);
    // Straight to the screen: the controller itself takes such a reply as a failure.
    screen->onFriendListAchieved(true, {"sb-1", "sb-2", "sb-3", "sb-4"}, {"Ann", "Bo"});
    // Eight steps would be enough for two per id, so a fetch for the unnamed sb-3 or sb-4 would
    // have had time to show up.
    h.step(8);
    EXPECT_EQ(screen->getCells().size(), 2u);
    EXPECT_EQ(fetched(), (Items{target("sb-1"), target("sb-2")}));
}

TEST_F(FriendsTest, AFailedOrRefusedPictureKeepsItsPlaceholderAndTheNextStillLoads) {
    // Three kinds of bad row come before the good one: an empty body, an id that must not be
    // requested at all, and an image without size. The last row proves that none of them stops the
    // queue.
    servePictures({{target("sb-1"), Server::reply(200, "OK", "")},
                   {target("sb-3"), Server::reply(200, "OK", Server::zeroSizedPng())},
                   {target("sb-4"), picture()}});
    auto* screen = open(0);
    answerList(0, true, {"sb-1", "x/../y", "sb-3", "sb-4"}, {"A", "B", "C", "D"});
    h.step(8);
    // Four rows but three requests: the id with slashes and dots is skipped before it reaches the
    // server.
    EXPECT_EQ(fetched(), (Items{target("sb-1"), target("sb-3"), target("sb-4")}));
    EXPECT_EQ(h.findAll([](engine::Node* n) {
                   return n->getDisplayName().starts_with("picture:");
               }).size(),
              1u);
    EXPECT_TRUE(screen->getCells()[0]->getPlaceholder()->isVisible());
}

TEST_F(FriendsTest, NamesAsTheHostSendsThemStayOnOneLineInsideTheCell) {
    auto* screen = open(0);
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows, and the d and e of the next letters are such digits.
    const std::string longName =
        "Bartholomew Maximilian Fontaine-\xC3\x98"
        "deg\xC3\xA5rd the Second \xF0\x9F\xA6\x8A";
    answerList(
        0, true, {"sb-1", "sb-2", "sb-3", "sb-4"},
        {"Mika \xF0\x9F\xA6\x8A Tanaka", longName, "Line\nBreak\tTab", "Bad \xFF\xC3 bytes"});
    const auto& cells = screen->getCells();
    EXPECT_EQ(cells[0]->getNameLabel()->getString(), "Mika \xF0\x9F\xA6\x8A Tanaka");
    // The ellipsis is three bytes in UTF-8, so taking three off the end leaves the part of the
    // name that was kept, which must be a prefix of the full name.
    const std::string cut = cells[1]->getNameLabel()->getString();
    EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6")) << cut;
    EXPECT_TRUE(longName.starts_with(cut.substr(0, cut.size() - 3)));
    // The line break and the tab are dropped without a space in their place.
    EXPECT_EQ(cells[2]->getNameLabel()->getString(), "LineBreakTab");
    // Each of the two invalid bytes becomes its own replacement character, and the text around
    // them stays.
    EXPECT_EQ(cells[3]->getNameLabel()->getString(), "Bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
    // The first name fits uncut, so its height is the measure of a single line for the other rows.
    const float oneLine = cells[0]->getNameLabel()->getContentSize().height;
    for (auto* cell : cells) {
        auto* name = cell->getNameLabel();
        EXPECT_FLOAT_EQ(name->getContentSize().height, oneLine) << name->getString();
        EXPECT_LT(name->getBoundingBox().getMaxX(), cell->getCheckBox()->getBoundingBox().getMinX())
            << name->getString();
    }
}

TEST_F(FriendsTest, FitTextCutsBetweenCharactersAsAReaderSeesThem) {
    auto label = engine::Label::create("", "QuillFont_1.TTF", 40);
    // An accent made of two code points and an emoji with a skin tone stay whole whatever the
    // width.
    const std::string text =
        "e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
        "abcdefghij";
    // Steps from 0 to 399 in sevens, from no room at all upwards, so that the cut falls at many
    // different places.
    for (float width = 0; width < 400; width += 7) {
        KXFriendCell::fitText(*label, text, width);
        const std::string shown = label->getString();
        // A text that fits is shown unchanged and has no ellipsis to take off.
        if (shown == text) continue;
        // If the label came back empty, the subtraction would wrap to a huge count, which substr
        // limits to the string's length, leaving kept empty.
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_TRUE(text.starts_with(kept)) << width;
        // The accented letter fills bytes 0 to 2 and the emoji with its skin tone bytes 3 to 10.
        // Cuts at 1 and 2 would damage the first; 7 would drop the skin tone and 9 would split its
        // bytes.
        for (std::size_t bad : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(9)})
            EXPECT_NE(kept.size(), bad) << "cut inside a character at width " << width;
    }
}

// Leaves once by the back key and once by the button on the screen, then presses the key again to
// show that it now belongs to the new screen.
TEST_F(FriendsTest, BackLeadsWhereTheTypeCameFromAndEachKeyActsOnTheScreenShown) {
    open(0);
    h.pressBack();
    h.step();
    EXPECT_TRUE(showing(quill::screen::kLevelMap));
    open(2);
    h.tap(button("friendBackButton.png"));
    h.step();
    EXPECT_EQ(shownSceneName(), quill::screen::kStageSelection);
    // The friends screen is gone: the key now is the stage selection's, to the main menu.
    if (shown<KXZStages>()->isTutorialShowing()) h.tap({384, 600});
    h.pressBack();
    h.step(2);
    EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
}

}  // namespace
