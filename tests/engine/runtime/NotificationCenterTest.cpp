/*
 * Checks delivery of named notifications: who is called, with which sender, and what happens when
 * observers, nodes or scenes go away. An observer is registered under a target address and a name,
 * and the tests count or log its calls. The center is a singleton, so expected counts of zero rely
 * on nothing being left over from earlier tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

NotificationCenter& center() {
    return *NotificationCenter::getInstance();
}

TEST(NotificationCenter, ObserversMayChangeTheListWhileAPostIsDelivered) {
    Harness h;
    std::string log;
    int a, b, c, d;  // only their addresses matter: they stand for four screens
    center().addObserver(
        &a,
        [&](Ref*) {
            // In the first post 'a' runs, b follows, c is skipped because it was just removed, and
            // d waits for the next post: "ab". The second post finds b and d, giving "abbd".
            log += 'a';
            center().removeObserver(&a, "BACK");  // itself
            center().removeObserver(&c, "BACK");  // one not yet called
            center().addObserver(
                &d, [&](Ref*) { log += 'd'; }, "BACK");
        },
        "BACK");
    center().addObserver(
        &b, [&](Ref*) { log += 'b'; }, "BACK");
    center().addObserver(
        &c, [&](Ref*) { log += 'c'; }, "BACK");
    // Target and name alone identify an observer. The different callback does not make this a new
    // one, so 'B' is never logged.
    center().addObserver(
        &b, [&](Ref*) { log += 'B'; }, "BACK");  // duplicate: ignored
    center().postNotification("BACK");
    EXPECT_EQ(log, "ab");
    center().postNotification("BACK");
    EXPECT_EQ(log, "abbd");
    center().postNotification("GAME_OVER");
    EXPECT_EQ(log, "abbd");
}

TEST(NotificationCenter, SenderFilterAndRemovingAllOfATarget) {
    Harness h;
    auto sender = Node::create(), other = Node::create();
    int screen = 0, filtered = 0, any = 0;
    // The last argument limits this observer to posts from that sender.
    center().addObserver(
        &screen, [&](Ref* o) { filtered += (o == sender.get()); }, "N", sender.get());
    center().addObserver(
        &screen, [&](Ref*) { ++any; }, "M");
    center().postNotification("N", other.get());
    center().postNotification("N", sender.get());
    center().postNotification("M");
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(any, 1);
    // The result is the number removed: the "N" and the "M" registration of this target.
    EXPECT_EQ(center().removeAllObservers(&screen), 2u);
    center().postNotification("M");
    EXPECT_EQ(any, 1);
}

TEST(NotificationCenter, ANodeStopsObservingWhenDestroyed) {
    Harness h;
    int calls = 0;
    {
        // The block holds the sole reference, so the node dies before the post, and no explicit
        // removal is made.
        auto node = Node::create();
        center().addObserver(
            node.get(), [&](Ref*) { ++calls; }, "BACK");
    }
    center().postNotification("BACK");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center().getObserverCount(), 0u);
}

TEST(NotificationCenter, ReplacingTheSceneFromAnObserverIsSafe) {
    Harness h;
    auto first = Scene::create();
    h.runScene(first);
    auto second = Scene::create();
    // The callback captures a raw pointer because a counted one, held by the scene's own observer,
    // would keep the scene alive.
    Scene* raw = first.get();
    center().addObserver(
        raw,
        [&, raw](Ref*) {
            h.director()->replaceScene(second);
            EXPECT_EQ(h.runningScene(), raw);  // still there until the frame's swap
            raw->setTag(3);
        },
        "GAME_OVER");
    // Drops the test's own reference, so during the post the scene lives on through the running
    // director.
    first.reset();
    center().postNotification("GAME_OVER");
    h.step();
    EXPECT_EQ(h.runningScene(), second.get());
    EXPECT_EQ(center().getObserverCount(), 0u);  // the old scene was released with its observer
}

}  // namespace
