/*
 * Plays synthetic touches on a GestureRecognizer through the harness and checks the integer codes
 * it sends to its delegate. The fixture puts a 768 x 1024 background in a running scene, attaches
 * the recognizer to it and records the codes in order of arrival. drag() empties that record,
 * plays one whole touch and returns a copy, so each call stands on its own. Tests that use the
 * harness directly clear the record themselves. The distance function is checked at the end
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/GestureRecognizer.h"

namespace {

struct CodeRecorder : GestureDelegate {
    void didRecognizeGesture(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

/// A screen-sized background with a recognizer on it, as a screen sets one up.
class GestureRecognizerTest : public ::testing::Test {
protected:
    GestureRecognizerTest() {
        auto scene = engine::Scene::create();
        background_ = engine::Sprite::create();
        background_->setContentSize({768, 1024});
        background_->setPosition(384, 512);
        scene->addChild(background_);
        harness_.runScene(scene);
        recognizer_ = GestureRecognizer::create();
        recognizer_->setTouchRect({0, 0}, 768, 1024);
        recognizer_->addTouchListenersToNode(background_.get());
        recognizer_->setDelegate(&recorder_);
    }

    /// Down at `from`, one move per point, up at the last point.
    std::vector<int> drag(engine::Vec2 from, const std::vector<engine::Vec2>& path) {
        recorder_.codes.clear();
        harness_.touchDown(from);
        for (const auto& p : path) harness_.touchMove(p);
        // With an empty path the touch ends where it began and no move is sent, so drag(p, {}) is
        // a plain tap.
        harness_.touchUp(path.empty() ? from : path.back());
        return recorder_.codes;
    }

    // Declared first, so it is built before the sprite and the recognizer and destroyed after
    // them.
    engine::testing::Harness harness_;
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<GestureRecognizer> recognizer_;
    // The recognizer is given this member's address, so it has to exist for as long as touches are
    // sent.
    CodeRecorder recorder_;
};

using Codes = std::vector<int>;

TEST_F(GestureRecognizerTest, ClassifiesEachTouchByWhereItStartsAndWhereItGoes) {
    struct Case {
        const char* what;
        engine::Vec2 from, to;
        Codes codes;
    };
    // A touch that starts less than 50 units from an edge and moves away from it reports the edge
    // code, then the direction. Starting at x = 719 is 768 - 719 = 49 units from the right edge
    // and gives 6, 1; x = 718 is 50 units away and gives only 1. The diagonal covers 100 units on
    // both axes, so neither direction wins, and at about 141 units it is too long for a tap.
    const Case cases[] = {
        {"still touch is a tap", {400, 500}, {400, 500}, {0}},
        {"79 units is still a tap", {400, 500}, {479, 500}, {0}},
        {"81 units right", {400, 500}, {481, 500}, {2}},
        {"left", {400, 500}, {300, 510}, {1}},
        {"down", {400, 500}, {390, 400}, {3}},
        {"up", {400, 500}, {410, 600}, {4}},
        {"right from x = 30 is an edge swipe first", {30, 500}, {200, 500}, {5, 2}},
        {"right from x = 49 is still an edge swipe", {49, 500}, {200, 500}, {5, 2}},
        {"right from x = 50 is plain", {50, 500}, {200, 500}, {2}},
        {"left near the right edge", {740, 500}, {600, 500}, {6, 1}},
        {"down near the top edge", {400, 1000}, {400, 850}, {7, 3}},
        {"up near the bottom edge", {400, 20}, {400, 200}, {8, 4}},
        {"left from 49 units off the right edge", {719, 500}, {600, 500}, {6, 1}},
        {"left from 50 units off the right edge", {718, 500}, {600, 500}, {1}},
        {"up from y = 50 is plain", {400, 50}, {400, 200}, {4}},
        {"exact diagonal reports nothing", {400, 500}, {500, 600}, {}},
    };
    for (const auto& c : cases) {
        // One long move so the first move past the threshold is the whole swipe.
        EXPECT_EQ(drag(c.from, {c.to}), c.codes) << c.what;
    }
}

// The second move is 90 units to the right, past the threshold. At release the touch is 90 right
// and 450 down, which would be a down swipe if the direction were taken from the end point.
TEST_F(GestureRecognizerTest, DecidesTheDirectionAtTheFirstMovePastTheThreshold) {
    // Goes right first, then far down: only the right swipe counts.
    EXPECT_EQ(drag({300, 500}, {{340, 500}, {390, 500}, {390, 200}, {390, 50}}), Codes{2});
}

// The touch ends at distance zero, which alone would look like a tap, so the recognizer has to
// remember until release that it has already reported a swipe.
TEST_F(GestureRecognizerTest, OneSwipePerTouchAndNoTapAfterIt) {
    // 100 units left and back to the start.
    EXPECT_EQ(drag({400, 500}, {{350, 500}, {300, 500}, {350, 500}, {400, 500}}), Codes{1});
    // The next touch starts afresh.
    EXPECT_EQ(drag({400, 500}, {}), Codes{0});
}

TEST_F(GestureRecognizerTest, IgnoresTouchesThatBeginOutsideItsArea) {
    // The area now ends at y = 300 while the sprite still fills the screen, so a touch at y = 500
    // hits the node but not the area.
    recognizer_->setTouchRect({0, 0}, 768, 300);
    EXPECT_EQ(drag({400, 500}, {}), Codes{});
    EXPECT_EQ(drag({400, 500}, {{200, 500}}), Codes{});
    EXPECT_EQ(drag({400, 300}, {}), Codes{0}) << "the area's edge is inside";
}

TEST_F(GestureRecognizerTest, HarnessSwipeIsRecognised) {
    recorder_.codes.clear();
    harness_.swipe({600, 500}, {100, 500});
    EXPECT_EQ(recorder_.codes, Codes{1});
}

TEST_F(GestureRecognizerTest, CancelledTouchIsLoggedAndReportsNothing) {
    recorder_.codes.clear();
    harness_.touchDown({400, 500});
    harness_.touchCancel({400, 500});
    EXPECT_TRUE(harness_.logContains("Touch Cancelled"));
    EXPECT_EQ(recorder_.codes, Codes{});
}

TEST_F(GestureRecognizerTest, DoesNotSwallowTouchesFromNodesBelow) {
    int below = 0;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    auto under = engine::Sprite::create();
    under->setContentSize({768, 1024});
    // The lower z order puts this sprite behind the background, so its listener gets the touch
    // only if the recognizer lets it through.
    harness_.runningScene()->addChild(under.get(), -1);
    harness_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                      under.get());
    EXPECT_EQ(drag({400, 500}, {}), Codes{0});
    EXPECT_EQ(below, 1);
}

TEST(DistanceBetweenPoints, IsEuclideanInDoublePrecision) {
    EXPECT_FLOAT_EQ(distanceBetweenPoints({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(distanceBetweenPoints({3, 4}, {0, 0}), 5.0f);
    // Squared in float these would overflow to infinity.
    EXPECT_FLOAT_EQ(distanceBetweenPoints({1e20f, 0}, {1e20f, 3}), 3.0f);
    // A 3-4-5 triangle scaled by 1e19: the squares, 9e38 and 1.6e39, exceed the float maximum of
    // about 3.4e38, while the result fits.
    EXPECT_FLOAT_EQ(distanceBetweenPoints({3e19f, 4e19f}, {0, 0}), 5e19f);
}

}  // namespace
