/*
 * Checks how a scroll view clamps its offset, clips its content and shares touches with the menu
 * inside it. ListScreen builds a running scene with a list taller than its view, and the tests
 * send touches at the current screen position of a plank. They then read the offset, the items'
 * selected state and the tags in `pressed`. A touch first selects the item under it, and becomes a
 * scroll once it moves past the drag threshold.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Makes a new sprite per call, since an item takes two, one per state. At 100 tall and 150 apart,
// planks leave gaps of 50.
RefPtr<Sprite> plank() {
    return Sprite::createWithSpriteFrame(
        SpriteFrame::create("plank.png", 1, {0, 0, 300, 100}, {512, 512}));
}

// A 768 x 600 view at y 200 onto a 768 x 1024 list shown from its top, with planks (tags 0..)
// centred every 150 units from the list's top.
struct ListScreen {
    // Members are built in this order and destroyed in reverse, so the harness must stay first to
    // outlive the nodes. `view` needs `list` to exist already.
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ColorLayer> list = ColorLayer::create({0, 0, 0, 0}, 768, 1024);
    RefPtr<ScrollView> view = ScrollView::create({768, 600}, list.get());
    RefPtr<Menu> menu = Menu::create();
    std::vector<int> pressed;

    ListScreen() {
        for (int i = 0; i < 6; ++i) {
            // The callback keeps `this`, so a ListScreen must stay where it was built and not be
            // copied or moved.
            auto item = MenuItemSprite::create(
                plank(), plank(), [this](MenuItem* it) { pressed.push_back(it->getTag()); });
            item->setTag(i);
            item->setPosition(384, 1024 - 100 - 150.f * i);
            menu->addChild(item);
        }
        list->addChild(menu, -5);
        view->setPosition(0, 200);
        // The smallest offset, 600 - 1024 = -424, lines up the two tops. An offset of 0 shows the
        // bottom of the list instead.
        view->setContentOffset(view->getMinContainerOffset());
        scene->addChild(view, 20);
        h.runScene(scene);
    }
    // Where plank `i` is on the screen now.
    Vec2 plankOnScreen(int i) const { return menu->getChildByTag(i)->convertToWorldSpaceAR({}); }
};

TEST(ScrollView, StartsWithTheListTopAtTheViewTopAndClampsBothEnds) {
    ListScreen s;
    EXPECT_EQ(s.view->getContentOffset(), (Vec2{0, 600 - 1024}));
    // Plank 0 is at 924 in the list, so on screen at 924 - 424 + 200 = 700.
    EXPECT_FLOAT_EQ(s.plankOnScreen(0).y, 800 - 100);  // view top 800, plank 100 below it

    // List and view are both 768 wide, so the 50 sideways is dropped as well.
    s.view->setContentOffset({50, 1000});  // past the bottom end; no sideways scrolling
    EXPECT_EQ(s.view->getContentOffset(), (Vec2{0, 0}));
    s.view->setContentOffset({0, -5000});
    EXPECT_EQ(s.view->getContentOffset(), s.view->getMinContainerOffset());
}

TEST(ScrollView, TapOnAnItemInsideStillActivatesIt) {
    ListScreen s;
    s.h.tap(s.plankOnScreen(1));
    EXPECT_EQ(s.pressed, (std::vector<int>{1}));
}

TEST(ScrollView, DragScrollsByTheFingerAndDoesNotPressTheItemUnderIt) {
    ListScreen s;
    const Vec2 start = s.plankOnScreen(2);
    s.h.touchDown(start);
    // The touch selects the plank at once; the drag has to take that back, or lifting the finger
    // would press it.
    EXPECT_TRUE(static_cast<MenuItem*>(s.menu->getChildByTag(2))->isSelected());
    s.h.touchMove(start + Vec2{0, 40});
    s.h.touchMove(start + Vec2{0, 120});
    EXPECT_TRUE(s.view->isDragging());
    EXPECT_FALSE(static_cast<MenuItem*>(s.menu->getChildByTag(2))->isSelected());
    s.h.touchUp(start + Vec2{0, 120});
    EXPECT_TRUE(s.pressed.empty());
    // The list followed the finger from the moment the drag began (past the threshold).
    EXPECT_FLOAT_EQ(s.view->getContentOffset().y, 600 - 1024 + 120);
    EXPECT_FALSE(s.view->isDragging());
}

TEST(ScrollView, TheScrollCallbackHearsEveryMoveAndMayDropTheItemUnderTheFinger) {
    ListScreen s;
    std::vector<float> heard;
    // The callback runs after the offset has changed, so it reads the new value.
    s.view->setOnScroll([&] {
        heard.push_back(s.view->getContentOffset().y);
        // As a long list does: the row that leaves the band goes, here the one being dragged.
        if (auto* item = s.menu->getChildByTag(2)) item->removeFromParentAndCleanup(true);
    });
    s.view->setContentOffset(s.view->getMinContainerOffset());  // no move: nothing heard
    EXPECT_TRUE(heard.empty());
    s.view->setContentOffset({0, -5000});  // clamped to where it is: nothing heard
    EXPECT_TRUE(heard.empty());

    // Saved before the drag, because the callback removes plank 2 on the first move and
    // plankOnScreen(2) would then go through a null pointer.
    const Vec2 start = s.plankOnScreen(2);
    s.h.touchDown(start);
    s.h.touchMove(start + Vec2{0, 40});
    s.h.touchMove(start + Vec2{0, 120});
    s.h.touchUp(start + Vec2{0, 120});
    // -384 and -304: one call per move, none for the touch down or up.
    EXPECT_EQ(heard, (std::vector<float>{600 - 1024 + 40, 600 - 1024 + 120}));
    EXPECT_EQ(s.menu->getChildByTag(2), nullptr);
    EXPECT_TRUE(s.pressed.empty());
    s.view->setContentOffset({0, 0});
    EXPECT_EQ(heard.back(), 0);
}

TEST(ScrollView, SmallWobbleBelowTheThresholdStillTaps) {
    ListScreen s;
    const Vec2 at = s.plankOnScreen(0);
    s.h.touchDown(at);
    // Based on the constant, so the wobble stays below the threshold if that is tuned.
    s.h.touchMove(at + Vec2{3, ScrollView::kDragThreshold - 4});
    s.h.touchUp(at + Vec2{3, ScrollView::kDragThreshold - 4});
    EXPECT_EQ(s.pressed, (std::vector<int>{0}));
    EXPECT_EQ(s.view->getContentOffset(), s.view->getMinContainerOffset());
}

TEST(ScrollView, ItemsScrolledOutOfTheViewAreClippedAndCannotBeTapped) {
    ListScreen s;
    // Plank 5 sits below the view's bottom edge (y 200) at first.
    ASSERT_LT(s.plankOnScreen(5).y, 200);
    // Plank 5 is at 174 - 424 + 200 = -50, well outside the view.
    s.h.tap(s.plankOnScreen(5));
    EXPECT_TRUE(s.pressed.empty());

    s.h.step();
    for (const DrawCommand& cmd : s.h.lastDrawList().commands)
        EXPECT_EQ(cmd.clip, (Rect{0, 200, 768, 600}));

    // At offset 0 plank 5 moves to 174 + 200 = 374, between the view's edges at 200 and 800.
    s.view->setContentOffset({0, 0});  // scrolled to the end: now it is inside
    s.h.tap(s.plankOnScreen(5));
    EXPECT_EQ(s.pressed, (std::vector<int>{5}));
}

TEST(ScrollView, APopupAboveTheViewKeepsItsTouches) {
    ListScreen s;
    auto popup = Menu::create();
    auto button =
        MenuItemSprite::create(plank(), plank(), [&s](MenuItem*) { s.pressed.push_back(99); });
    // Right over plank 1, so both could claim the touch; z-order 100 against the view's 20
    // decides. The 99 matches no plank's tag.
    button->setPosition(s.plankOnScreen(1));
    popup->addChild(button);
    s.scene->addChild(popup, 100);
    const Vec2 at = s.plankOnScreen(1);
    // Without the popup, a swipe of 200 would scroll the list. It must not press the button
    // either, since `pressed` ends up with a single 99 from the tap.
    s.h.swipe(at, at + Vec2{0, 200});
    EXPECT_EQ(s.view->getContentOffset(), s.view->getMinContainerOffset());
    s.h.tap(at);
    EXPECT_EQ(s.pressed, (std::vector<int>{99}));
}

TEST(ScrollView, ShortContainerStaysAtTheTop) {
    Harness h;
    auto content = ColorLayer::create({0, 0, 0, 0}, 768, 300);
    auto view = ScrollView::create({768, 600}, content.get());
    view->setContentOffset({0, 0});
    // The 300-tall content needs 600 - 300 = 300 to touch the view's top. Both limits have that
    // value, so the requested 0 is clamped to it.
    EXPECT_EQ(view->getContentOffset(), (Vec2{0, 300}));
    EXPECT_EQ(view->getMinContainerOffset(), view->getMaxContainerOffset());
}

}  // namespace
