/*
 * Sends touches, keys and typed text through the dispatcher and checks who hears them and in what
 * order. Each test creates its Harness first, puts nodes in a scene, registers listeners whose
 * callbacks write to local variables, then injects input and compares the record with what was
 * expected. In most tests the record is a string, so a missing call, an extra call and a wrong
 * order all fail the same comparison. The callbacks hold those locals by reference, so the locals
 * must live as long as input is still being sent.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

EventDispatcher& dispatcher() {
    return *Director::getInstance()->getEventDispatcher();
}

// A listener that records into `log` as "<name><phase>" (b, m, e, c) and claims when told.
RefPtr<EventListenerTouchOneByOne> recorder(std::string& log, char name, bool claim, bool swallow) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The returned value is the claim on the touch. In the expected logs a listener that returns
    // false gets no move or end for that touch.
    l->onTouchBegan = [&log, name, claim](Touch*, Event*) {
        log += name;
        log += 'b';
        return claim;
    };
    // The braces matter: they build a two-character string such as "Tm". With parentheses the name
    // would be taken as a repeat count, so 'T' would give 84 copies of 'm'.
    l->onTouchMoved = [&log, name](Touch*, Event*) { log += std::string{name, 'm'}; };
    l->onTouchEnded = [&log, name](Touch*, Event*) { log += std::string{name, 'e'}; };
    l->onTouchCancelled = [&log, name](Touch*, Event*) { log += std::string{name, 'c'}; };
    return l;
}

// One row of the table. The flags configure the listeners on the upper and lower node; the lower
// one is registered without swallowing in all rows. The expected string is the whole log of one
// swipe, two characters per call.
struct TouchCase {
    const char* what;
    bool claimTop, swallowTop, claimBottom;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the raw bytes of the row.
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.what;
}

class TouchOrder : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchOrder, TopNodeHearsFirstAndSwallowingHidesTheTouch) {
    const auto& c = GetParam();
    Harness h;
    auto scene = Scene::create();
    auto bottom = Node::create(), top = Node::create();
    // The upper node is added before the lower one, and its listener is registered second, so
    // neither order of adding can produce the expected result on both counts; the z values 2 and 1
    // decide.
    scene->addChild(top, 2);
    scene->addChild(bottom, 1);
    h.runScene(scene);
    std::string log;
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'B', c.claimBottom, false),
                                                        bottom);
    dispatcher().addEventListenerWithSceneGraphPriority(
        recorder(log, 'T', c.claimTop, c.swallowTop), top);
    // Fixed priorities surround the scene graph listeners: -1 is heard before the nodes and 5
    // after them, which gives F, T, B, L when nobody swallows.
    dispatcher().addEventListenerWithFixedPriority(recorder(log, 'F', false, false), -1);
    dispatcher().addEventListenerWithFixedPriority(recorder(log, 'L', false, false), 5);
    // The swipe yields a single move, so a claiming listener logs one 'm' between its 'b' and its
    // 'e'.
    h.swipe({10, 10}, {20, 20}, 1);
    EXPECT_EQ(log, c.expected) << c.what;
}

// In the second row F declines, then T claims and swallows, so B and L never hear the touch and T
// alone gets the move and the end: "FbTbTmTe". In the last row T has swallowing set but does not
// claim, so the touch still reaches B, which claims it. Swallowing takes effect with a claim, not
// by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchOrder,
    ::testing::Values(TouchCase{"nobody claims", false, false, false, "FbTbBbLb"},
                      TouchCase{"top claims and swallows", true, true, true, "FbTbTmTe"},
                      TouchCase{"top claims without swallowing", true, false, true,
                                "FbTbBbLbTmBmTeBe"},
                      TouchCase{"bottom claims", false, true, true, "FbTbBbLbBmBe"}),
    caseName<TouchCase>);

TEST(EventDispatcher, ListenersOfPausedRemovedOrUnshownNodesHearNothing) {
    Harness h;
    auto scene = Scene::create();
    auto paused = Node::create(), detached = Node::create(), hidden = Node::create();
    scene->addChild(paused);
    scene->addChild(hidden);
    hidden->setVisible(false);  // visibility is the listener's own business
    h.runScene(scene);
    std::string log;
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'P', true, false), paused);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'D', true, false), detached);
    // This listener declines the touch, so it adds "Hb" and nothing for the end of the tap.
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'H', false, false), hidden);
    {
        // After removal from the scene this local reference is the last one, so the node is
        // destroyed at the closing brace. The count taken below depends on that.
        auto gone = Node::create();
        scene->addChild(gone);
        dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'G', true, false), gone);
        gone->removeFromParent();
    }
    paused->pause();
    // Paused and detached nodes keep their registrations and are merely passed over, so P, D and H
    // make three.
    const auto before = dispatcher().getListenerCount();
    h.tap({1, 1});
    EXPECT_EQ(log, "Hb");
    EXPECT_EQ(before, 3u);  // the destroyed node took its listener with it
    paused->resume();
    log.clear();
    h.tap({1, 1});
    // H comes first because its node was added after the paused one at the same z order. P claims
    // and so also gets the end; a tap has no move.
    EXPECT_EQ(log, "HbPbPe");
}

TEST(EventDispatcher, ListenersMayBeAddedAndRemovedDuringDispatch) {
    Harness h;
    auto scene = Scene::create();
    auto a = Node::create(), b = Node::create();
    scene->addChild(b);
    scene->addChild(a);  // drawn last: hears first
    h.runScene(scene);
    std::string log;
    // Kept in a variable because the callback below removes this listener by pointer.
    auto lower = recorder(log, 'B', true, false);
    auto upper = EventListenerTouchOneByOne::create();
    upper->onTouchBegan = [&](Touch*, Event*) {
        log += "Ab";
        dispatcher().removeEventListener(lower.get());
        dispatcher().addEventListenerWithSceneGraphPriority(recorder(log, 'N', true, false), b);
        // Declining lets the touch travel on to the lower node, so a removal that was not honoured
        // would show up as "Bb" in the log.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(upper, a);
    dispatcher().addEventListenerWithSceneGraphPriority(lower, b);
    h.touchDown({0, 0});
    EXPECT_EQ(log, "Ab");  // the removed one is skipped, the new one waits for the next touch
    h.touchUp({0, 0});
    // The upper listener runs again and adds a second N, which also has to wait. The N from the
    // first touch answers now, hence one "Nb" and not two.
    h.touchDown({0, 0});
    EXPECT_EQ(log, "AbAbNb");
}

TEST(EventDispatcher, TouchCarriesStartPreviousAndDesignLocation) {
    Harness h;
    h.window().setFrameSize({384, 1024});  // half width: scale 0.5, taller visible area
    auto scene = Scene::create();
    h.runScene(scene);
    std::vector<Vec2> seen;
    auto l = EventListenerTouchOneByOne::create();
    // Without this claim the listener would get no moves and the vector would stay empty.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Assigned, not appended, so after two moves the vector holds the values of the last one.
        seen = {t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()};
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, scene);
    h.touchDown({100, 200});
    h.touchMove({110, 190});
    h.touchMove({130, 150});
    ASSERT_EQ(seen.size(), 4u);
    // The positions read back equal those handed to the harness, although the window is scaled.
    EXPECT_EQ(seen[0], (Vec2{130, 150}));
    EXPECT_EQ(seen[1], (Vec2{110, 190}));
    EXPECT_EQ(seen[2], (Vec2{100, 200}));
    // The delta is current minus previous: 130 - 110 = 20 and 150 - 190 = -40. It is not measured
    // from the start point.
    EXPECT_EQ(seen[3], (Vec2{20, -40}));
}

TEST(EventDispatcher, KeysReachEveryActiveKeyboardListener) {
    Harness h;
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    h.runScene(scene);
    std::string log;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](int code, Event*) { log += "p" + std::to_string(code); };
    keys->onKeyReleased = [&](int code, Event* e) {
        log += "r" + std::to_string(code);
        // The current target is the node the listener was registered with. The log comparison
        // below also proves that this callback ran.
        EXPECT_EQ(e->getCurrentTarget(), layer.get());
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, layer);
    h.pressBack();
    EXPECT_EQ(log, "p6r6");
    // Pausing the node silences its key listener as it does touch listeners, so the second press
    // leaves the log as it was.
    layer->pause();
    h.pressBack();
    EXPECT_EQ(log, "p6r6");
}

// A receiver that keeps what it is sent. Deleting drops one byte, which suits the plain 'b'
// deleted below; on empty text it does nothing.
struct Typist : TextInputReceiver {
    std::string text;
    void insertText(const std::string& s) override { text += s; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
};

TEST(EventDispatcher, TypedTextGoesToTheAttachedReceiverOnly) {
    Harness h;
    h.runScene(Scene::create());
    Typist first, second;
    // Nothing is attached yet, so this text is dropped and must not turn up in either receiver
    // later.
    h.typeText("x");
    dispatcher().attachTextInput(&first);
    EXPECT_TRUE(h.window().isTextInputActive());
    h.typeText("ab");
    h.deleteBackward();
    h.typeText("é");
    // Attaching a second receiver replaces the first without a detach, and text input stays active
    // throughout.
    dispatcher().attachTextInput(&second);
    h.typeText("z");
    dispatcher().detachTextInput(&first);  // not current: no effect
    EXPECT_TRUE(h.window().isTextInputActive());
    dispatcher().detachTextInput(&second);
    EXPECT_FALSE(h.window().isTextInputActive());
    h.typeText("q");
    // The first receiver gets "ab", loses the 'b', then gets "é". The "z" goes to the second, and
    // "q" to neither because both are detached by then.
    EXPECT_EQ(first.text, "aé");
    EXPECT_EQ(second.text, "z");
}

}  // namespace
