/*
 * Checks the node tree: child ordering, parent links, coordinate conversion, enter and exit,
 * cascading opacity and colour, and removal. Most tests build a small tree, change it and read the
 * result back from the nodes. The conversion test is driven by a table of hand-computed boxes and
 * points, while the lifecycle tests run a scene through the harness because nodes report running
 * only under a live scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Joins the child tags in stored order with no separator, so a result is unambiguous only while
// the tags are single digits.
std::string tagsOf(const Node& parent) {
    std::string out;
    for (const auto& c : parent.getChildren()) out += std::to_string(c->getTag());
    return out;
}

TEST(Node, ChildrenAreOrderedByZWithTiesInArrivalOrder) {
    Harness h;
    auto parent = Node::create();
    // Sorting by z gives tag 4 at -1, then 2 and 5 at 0, then 1 and 3 at 1, which reads 42513.
    for (auto [z, tag] : {std::pair{1, 1}, {0, 2}, {1, 3}, {-1, 4}, {0, 5}})
        parent->addChild(Node::create(), z, tag);
    EXPECT_EQ(tagsOf(*parent), "42513");
    // A new z puts the child last among its new equals.
    parent->getChildByTag(2)->setLocalZOrder(1);
    EXPECT_EQ(tagsOf(*parent), "45132");
    EXPECT_EQ(parent->getChildByTag(3)->getParent(), parent.get());
    parent->removeChildByTag(1);
    EXPECT_EQ(tagsOf(*parent), "4532");
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
}

// A refused add must leave both sides as they were: the child keeps its first parent and the
// second parent gains nothing. Moving a child therefore takes a removal first.
TEST(Node, AddingAChildThatHasAParentIsRefusedWithALogLine) {
    Harness h;
    auto a = Node::create(), b = Node::create(), child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(h.logContains("already has a parent"));
}

// One row of the conversion table. The world point is the local point carried through the node's
// own transform and then through the fixed parent, so its values are written as 10 + 2 * x and 20
// + 2 * y, with x and y in parent space.
struct SpaceCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Rect box;    // expected bounding box in the parent
    Vec2 local;  // a point in node space ...
    Vec2 world;  // ... and where it lands (parent at (10, 20), scale 2)
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter,
// giving the row's description in place of raw bytes.
void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.what;
}

class SpaceConversions : public ::testing::TestWithParam<SpaceCase> {};

// Tests the two directions independently: local to world, then the table's world point back to
// local. Feeding the expected world point into the inverse, not the computed one, keeps an error
// in the forward path from cancelling itself out. For the scaled row, the 10 x 4 node becomes 30 x
// 2 about (50, 50), so its box starts at (35, 49) and its corner (10, 4) lands at (65, 51) in the
// parent, then at (140, 122) in the world.
TEST_P(SpaceConversions, BoundingBoxAndConversionsAgree) {
    const auto& c = GetParam();
    Harness h;
    auto parent = Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2);
    auto node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    parent->addChild(node);

    // The box is in parent space, so the parent's offset and scale of 2 must not show up in it.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3) << c.what;
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3) << c.what;
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3) << c.what;

    const Vec2 w = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.what;
    EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.what;
    const Vec2 back = node->convertToNodeSpace(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;

    Touch touch;
    // A touch carries a screen position, so converting it must agree with converting the same
    // world point directly.
    touch.begin(0, c.world);
    const Vec2 t = node->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(t.x, c.local.x, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpaceConversions,
    ::testing::Values(SpaceCase{"plain corner anchor",
                                {5, 5},
                                {0, 0},
                                {10, 4},
                                1,
                                1,
                                0,
                                {5, 5, 10, 4},
                                {10, 4},
                                {10 + 2 * 15, 20 + 2 * 9}},
                      SpaceCase{"centred anchor",
                                {50, 50},
                                {0.5f, 0.5f},
                                {10, 4},
                                1,
                                1,
                                0,
                                {45, 48, 10, 4},
                                {0, 0},
                                {10 + 2 * 45, 20 + 2 * 48}},
                      SpaceCase{"scaled about the anchor",
                                {50, 50},
                                {0.5f, 0.5f},
                                {10, 4},
                                3,
                                0.5f,
                                0,
                                {35, 49, 30, 2},
                                {10, 4},
                                {10 + 2 * 65, 20 + 2 * 51}},
                      // Clockwise: the node's +x axis points down (-y) in the parent.
                      SpaceCase{"rotated 90 degrees clockwise",
                                {50, 50},
                                {0, 0},
                                {10, 4},
                                1,
                                1,
                                90,
                                {50, 40, 4, 10},
                                {10, 0},
                                {10 + 2 * 50, 20 + 2 * 40}},
                      SpaceCase{"rotated and scaled",
                                {0, 0},
                                {0.5f, 0.5f},
                                {10, 10},
                                2,
                                2,
                                180,
                                {-10, -10, 20, 20},
                                {10, 10},
                                {10 + 2 * -10, 20 + 2 * -10}}),
    caseName<SpaceCase>);

TEST(Node, LayersAndScenesPutTheirCornerAtThePosition) {
    Harness h;
    auto layer = Layer::create();
    layer->setPosition(100, 0);
    EXPECT_EQ(layer->getContentSize(), (Size{768, 1024}));
    // The box begins exactly at the position. A centred anchor that shifted the layer would put
    // its left edge at 100 - 384 = -284.
    EXPECT_EQ(layer->getBoundingBox(), (Rect{100, 0, 768, 1024}));
    auto veil = ColorLayer::create({0, 0, 0, 128}, 200, 100);
    EXPECT_EQ(veil->getOpacity(), 128);
    EXPECT_EQ(veil->getBoundingBox(), (Rect{0, 0, 200, 100}));
}

TEST(Node, EnterAndExitReachTheWholeSubtree) {
    Harness h;
    auto scene = Scene::create();
    auto a = Node::create(), b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    EXPECT_FALSE(b->isRunning());
    h.runScene(scene);
    EXPECT_TRUE(b->isRunning());
    // This node joins a branch that is already running, so addChild itself has to enter it.
    auto late = Node::create();
    b->addChild(late);
    EXPECT_TRUE(late->isRunning());
    // Passing false turns cleanup off, yet the exit must still travel from a through b to the late
    // node.
    a->removeFromParentAndCleanup(false);
    EXPECT_FALSE(late->isRunning());
}

// A node that edits its siblings when it enters, the way screens add overlays.
struct Meddler : Node {
    // Plain pointers that own nothing. The test holds references to the nodes, so both targets
    // outlive the walk.
    Node* victim = nullptr;
    Node* host = nullptr;
    int enters = 0;
    void onEnter() override {
        // The base call comes first so that this node has entered before it starts changing its
        // siblings.
        Node::onEnter();
        ++enters;
        if (victim) victim->removeFromParent();
        if (host) host->addChild(Node::create(), 0, 77);
    }
};

TEST(Node, ChangesMadeDuringAWalkAreSafeAndRemovedNodesAreNotVisited) {
    Harness h;
    auto scene = Scene::create();
    // Holding a reference to second keeps it alive after its removal, so its counter can still be
    // read.
    RefPtr<Meddler> first(new Meddler), second(new Meddler);
    first->victim = second.get();
    first->host = scene.get();
    // Both children have the same z, so arrival order decides the walk: first enters before second
    // and can remove it in time. The scene gains a child during that same walk, so the iteration
    // has to tolerate its list both shrinking and growing.
    scene->addChild(first);
    scene->addChild(second);
    h.runScene(scene);
    EXPECT_EQ(first->enters, 1);
    EXPECT_EQ(second->enters, 0);  // removed before the walk reached it
    EXPECT_FALSE(second->isRunning());
    ASSERT_NE(scene->getChildByTag(77), nullptr);
    EXPECT_TRUE(scene->getChildByTag(77)->isRunning());  // entered once, by addChild
}

TEST(Node, DisplayedOpacityCascadesOnlyWhereEnabled) {
    Harness h;
    auto layer = Layer::create();  // cascades by default
    auto item = MenuItem::create();
    auto image = Sprite::create();
    layer->addChild(item);
    item->addChild(image);
    layer->setOpacity(128);
    item->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(item->getDisplayedOpacity(), 64);
    EXPECT_EQ(image->getDisplayedOpacity(), 64);  // its own 255 times the item's displayed 64
    // Changing the flag must refresh the descendants at once, as no opacity is set afterwards. The
    // image returns to its own 255.
    item->setCascadeOpacityEnabled(false);
    EXPECT_EQ(image->getDisplayedOpacity(), 255);

    auto plain = Node::create();
    auto under = Sprite::create();
    plain->addChild(under);
    // A plain node does not cascade by default, so its low opacity and black colour stay off the
    // child until a flag is switched on. Colour and opacity have separate flags.
    plain->setOpacity(10);
    plain->setColor({0, 0, 0});
    EXPECT_EQ(under->getDisplayedOpacity(), 255);
    EXPECT_EQ(under->getDisplayedColor(), Color3B::WHITE);
    plain->setCascadeColorEnabled(true);
    EXPECT_EQ(under->getDisplayedColor(), (Color3B{0, 0, 0}));

    // A colour layer's alpha is its own: the panel on a dimming veil stays opaque.
    auto veil = ColorLayer::create({0, 0, 0, 128});
    auto panel = Sprite::create();
    veil->addChild(panel);
    EXPECT_EQ(panel->getDisplayedOpacity(), 255);
}

TEST(Node, RemoveAllChildrenDetachesEveryChild) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    // The test keeps its own reference, so the node survives removal and the checks show that it
    // was detached and unscheduled, not merely destroyed.
    auto kept = Node::create();
    scene->addChild(kept);
    scene->addChild(Node::create());
    int calls = 0;
    kept->schedule([&](float) { ++calls; }, "k", 0);
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isScheduled("k"));
    // Runs a frame after the removal, in which a callback left in the scheduler would raise the
    // count.
    h.step();
    EXPECT_EQ(calls, 0);
}

}  // namespace
