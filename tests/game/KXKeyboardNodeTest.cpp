/*
 * Puts a KXKeyboardNode for a chosen layout on a scene of its own and checks its geometry, lights,
 * finger markers, tints and flashes. Keys are passed as indexes into the layout's keys(); keyNamed
 * turns a name into such an index, and -1 stands for no key. Lighting a key moves a shared light
 * node onto its cap, so the tests read the state from those few nodes, while a tint colours the
 * cap itself. show() comes first in each test, since it creates the node and runs a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../app/AppFixture.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "game/KXKeyboardNode.h"

namespace {

using quill::KeyboardLayout;

/// A keyboard alone on a scene, with the pack's art when the build made it.
class KXKeyboardNodeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // When the variable is unset the resource settings stay as AppFixture left them.
        if (const char* root = std::getenv("QUILL_ASSET_ROOT")) {
            engine::FileUtils::getInstance()->setResourceRoot(root);
            engine::FileUtils::getInstance()->setSearchPaths({"sd"});
        }
    }
    void TearDown() override {
        // The director lets go of the scene before the frames its sprites use are dropped from the
        // cache, and the base fixture is taken down last.
        h.director()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        AppFixture::TearDown();
    }

    // The pointer returned is not an owner: the running scene keeps the keyboard alive. Another
    // call to show() replaces that scene, so a pointer from an earlier call must not be used after
    // it.
    KXKeyboardNode* show(const KeyboardLayout& layout) {
        auto scene = engine::Scene::create();
        auto keyboard = KXKeyboardNode::create(layout);
        scene->addChild(keyboard.get());
        h.runScene(scene);
        h.step();
        return keyboard.get();
    }

    // Counts the node itself as well as everything below it, so a leaf gives 1 and a node with two
    // leaves gives 3.
    static std::size_t nodesUnder(const engine::Node* node) {
        std::size_t count = 1;
        for (const auto& child : node->getChildren()) count += nodesUnder(child.get());
        return count;
    }
};

// Edges that touch still count as inside.
bool inside(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

TEST_F(KXKeyboardNodeTest, EveryKeyHasACapOnThePlateAndNoTwoOverlap) {
    std::vector<const KeyboardLayout*> layouts = {&KeyboardLayout::usQwerty()};
    // A layout that byId doesn't find is left out of the run; the US layout is always checked.
    for (const char* id : {"de", "fr", "ch(fr)", "us(intl)"})
        if (const KeyboardLayout* layout = KeyboardLayout::byId(id)) layouts.push_back(layout);
    for (const KeyboardLayout* layout : layouts) {
        KXKeyboardNode* keyboard = show(*layout);
        const auto count = static_cast<int>(layout->keys().size());
        for (int a = 0; a < count; ++a) {
            const engine::Rect box = keyboard->getKeyCap(a)->getBoundingBox();
            const std::string what =
                layout->name() + " " + layout->keys()[static_cast<std::size_t>(a)].name;
            EXPECT_GE(box.getMinX(), KXKeyboardNode::kMarginX) << what;
            EXPECT_LE(box.getMaxX(), KXKeyboardNode::kWidth - KXKeyboardNode::kMarginX) << what;
            EXPECT_GE(box.getMinY(), KXKeyboardNode::kMarginY) << what;
            EXPECT_LE(box.getMaxY(), KXKeyboardNode::kHeight - KXKeyboardNode::kMarginY) << what;
            EXPECT_EQ(box.size, keyboard->keySize(a)) << what;
            // Starting at a + 1 compares each pair once and never a cap with itself: four keys
            // make six comparisons.
            for (int b = a + 1; b < count; ++b)
                EXPECT_FALSE(box.intersectsRect(keyboard->getKeyCap(b)->getBoundingBox()))
                    << what << " and " << layout->keys()[static_cast<std::size_t>(b)].name;
            // Its legends lie on it, the AltGr characters right of the others and clear of them.
            const engine::Sprite* legend = keyboard->getKeyLegend(a);
            const engine::Sprite* altGr = keyboard->getKeyAltGrLegend(a);
            const auto& key = layout->keys()[static_cast<std::size_t>(a)];
            // A legend sprite exists exactly when the layout has text for it, so callers must
            // expect null for keys without one.
            EXPECT_EQ(legend != nullptr, !key.legend.empty()) << what;
            EXPECT_EQ(altGr != nullptr, !key.altGrLegend.empty()) << what;
            if (legend) {
                EXPECT_TRUE(inside(box, legend->getBoundingBox())) << what << " legend";
            }
            if (altGr) {
                EXPECT_TRUE(inside(box, altGr->getBoundingBox())) << what << " AltGr";
            }
            if (legend && altGr) {
                EXPECT_FALSE(legend->getBoundingBox().intersectsRect(altGr->getBoundingBox()))
                    << what;
                EXPECT_LT(legend->getPositionX(), altGr->getPositionX()) << what;
            }
        }
    }
}

// What keeps it cheap: it draws in a few batches, and lighting keys only moves nodes.
TEST_F(KXKeyboardNodeTest, DrawsInAFewBatchesAndLightingKeysAddsNoNodes) {
    const KeyboardLayout& us = KeyboardLayout::usQwerty();
    KXKeyboardNode* keyboard = show(us);
    // Counted before anything is lit, so the nodes for the lights, markers and labels must already
    // exist, hidden or empty.
    const std::size_t nodes = nodesUnder(keyboard);
    // The changes run in order and are not undone, so lights, markers, flash and tint pile up and
    // the last frames draw the busiest keyboard.
    const std::function<void()> changes[] = {
        [&] { keyboard->highlight(us.keyNamed("t"), us.keyNamed("shift-right")); },
        [&] { keyboard->showFinger(us.keyNamed("t")); },
        [&] { keyboard->flashKey(us.keyNamed("y")); },
        [&] { keyboard->highlight(us.spaceKey(), -1); },
        [&] { keyboard->showFinger(us.spaceKey()); },
        [&] {
            keyboard->setKeyTint(us.keyNamed("e"), {250, 90, 60});
        },
    };
    for (const auto& change : changes) {
        change();
        // The draw list read below belongs to the last frame, so a frame has to be drawn after
        // each change.
        h.step();
        EXPECT_EQ(nodesUnder(keyboard), nodes);
        // The plate, caps and lit caps; the legends; the markers; the finger's name and the
        // layout's.
        EXPECT_LE(h.lastDrawList().commands.size(), 5u);
    }
}

TEST_F(KXKeyboardNodeTest, LightsAKeyAndItsShiftAndShowsTheFingerOnItsHomeKey) {
    const KeyboardLayout& us = KeyboardLayout::usQwerty();
    KXKeyboardNode* keyboard = show(us);
    const int t = us.keyNamed("t");
    // The caller names the shift key to light; here it is the right one, for the hand that doesn't
    // type the t.
    keyboard->highlight(t, us.keyNamed("shift-right"));
    EXPECT_TRUE(keyboard->getNextLight()->isVisible());
    EXPECT_EQ(keyboard->getNextLight()->getPosition(), keyboard->keyCentre(t));
    EXPECT_EQ(keyboard->getNextLight()->getName(), "coach-next:t");
    EXPECT_EQ(keyboard->getShiftLight()->getName(), "coach-shift:shift-right");
    // The bounding box takes the light's scale into account, so this compares the width as shown
    // with that of the wide shift key.
    EXPECT_FLOAT_EQ(keyboard->getShiftLight()->getBoundingBox().size.width,
                    keyboard->keySize(us.keyNamed("shift-right")).width)
        << "a lit cap is as wide as its key";

    keyboard->showFinger(t);  // left index, resting on F
    const engine::Rect home = keyboard->getKeyCap(us.keyNamed("f"))->getBoundingBox();
    const engine::Rect key = keyboard->getKeyCap(t)->getBoundingBox();
    // The finger for t rests on f, so one marker lies on f and the other on t.
    EXPECT_TRUE(home.containsPoint(keyboard->getHomeMarker()->getPosition()));
    EXPECT_TRUE(key.containsPoint(keyboard->getKeyMarker()->getPosition()));
    ASSERT_NE(keyboard->getFingerLabel(), nullptr);
    EXPECT_EQ(keyboard->getFingerLabel()->getString(), "left index");
    EXPECT_EQ(keyboard->getHomeMarker()->getColor(),
              KXKeyboardNode::fingerColour(quill::Finger::LeftIndex));

    keyboard->showFinger(us.keyNamed("j"));  // a home key: one marker is enough
    EXPECT_TRUE(keyboard->getHomeMarker()->isVisible());
    EXPECT_FALSE(keyboard->getKeyMarker()->isVisible());
    EXPECT_EQ(keyboard->getFingerLabel()->getString(), "right index");

    // -1 clears the lights and the finger. The markers are hidden, while the label is gone
    // altogether and its getter returns null.
    keyboard->highlight(-1, -1);
    keyboard->showFinger(-1);
    EXPECT_FALSE(keyboard->getNextLight()->isVisible());
    EXPECT_FALSE(keyboard->getShiftLight()->isVisible());
    EXPECT_FALSE(keyboard->getHomeMarker()->isVisible());
    EXPECT_EQ(keyboard->getFingerLabel(), nullptr);

    // Keys that are not on the keyboard change nothing and break nothing.
    const auto count = static_cast<int>(us.keys().size());
    // The first index past the end, one far beyond it, and a negative other than -1. The lights
    // were hidden just before, so one that shows now was moved by a bad index.
    for (int bad : {count, 10'000, -7}) {
        keyboard->highlight(bad, bad);
        keyboard->flashKey(bad);
        keyboard->setKeyTint(bad, {1, 2, 3});
        EXPECT_EQ(keyboard->getKeyCap(bad), nullptr);
        EXPECT_FALSE(keyboard->getNextLight()->isVisible());
        EXPECT_FALSE(keyboard->getWrongLight()->isVisible());
    }
}

TEST_F(KXKeyboardNodeTest, TintsOneCapAndClearsThemAll) {
    // The skip has to come before the next line, which dereferences the German layout and needs
    // xkb to have it.
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    const KeyboardLayout& de = *KeyboardLayout::forLayout("de", "");
    KXKeyboardNode* keyboard = show(de);
    const int z = de.keyNamed("z");
    keyboard->setKeyTint(z, {250, 90, 60});
    // Looks at the whole keyboard, so a tint that spread to another cap would be caught; white is
    // the colour of a cap without one.
    for (int key = 0; key < static_cast<int>(de.keys().size()); ++key) {
        const engine::Color3B expected =
            key == z ? engine::Color3B{250, 90, 60} : engine::Color3B{255, 255, 255};
        EXPECT_EQ(keyboard->getKeyCap(key)->getColor(), expected)
            << de.keys()[static_cast<std::size_t>(key)].name;
    }
    keyboard->clearKeyTints();
    EXPECT_EQ(keyboard->getKeyCap(z)->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(KXKeyboardNodeTest, AFlashGoesAfterItsMomentAndANewOneStartsItAgain) {
    const KeyboardLayout& us = KeyboardLayout::usQwerty();
    KXKeyboardNode* keyboard = show(us);
    keyboard->flashKey(us.keyNamed("q"));
    // With T for the flash time: w is flashed at 0.75 T and checked at 1.5 T, when the flash of q
    // would have been over since T but that of w has 0.25 T to go. Another 0.5 T puts it at 1.25
    // T, past its end.
    h.stepSeconds(KXKeyboardNode::kFlashSeconds * 0.75);
    keyboard->flashKey(us.keyNamed("w"));
    h.stepSeconds(KXKeyboardNode::kFlashSeconds * 0.75);
    EXPECT_TRUE(keyboard->getWrongLight()->isVisible()) << "the second flash runs its own time";
    EXPECT_EQ(keyboard->getWrongLight()->getName(), "coach-wrong:w");
    h.stepSeconds(KXKeyboardNode::kFlashSeconds * 0.5);
    EXPECT_FALSE(keyboard->getWrongLight()->isVisible());
}

}  // namespace
