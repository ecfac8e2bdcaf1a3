/*
 * Drives a two-button menu through simulated touches on a headless-style harness and checks which
 * items report a press. The shared fixture builds the scene, its callback appends the pressed
 * item's tag to a vector, and the tests compare that vector with the expected order of tags.
 * Coordinates in the touches are screen points that match item positions because the menu's origin
 * sits at the screen's corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

RefPtr<Sprite> image(const char* name) {
    return Sprite::createWithSpriteFrame(SpriteFrame::create(name, 1, {0, 0, 100, 50}, {256, 256}));
}

// A screen with one menu of two 100x50 buttons centred at (200, 300) and (400, 300).
struct MenuScreen {
    // Declared first so that it is constructed before the nodes and destroyed after the members
    // below release theirs.
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> layer = Layer::create();
    RefPtr<MenuItemSprite> left, right;
    RefPtr<Menu> menu;
    std::vector<int> pressed;

    MenuScreen() {
        // The callback captures this, so a MenuScreen must stay at one address for as long as its
        // items can fire.
        auto onPress = [this](MenuItem* item) { pressed.push_back(item->getTag()); };
        left = MenuItemSprite::create(image("left.png"), image("left_on.png"), onPress);
        right = MenuItemSprite::create(image("right.png"), image("right_on.png"),
                                       image("right_off.png"), onPress);
        left->setTag(1);
        right->setTag(2);
        left->setPosition(200, 300);
        right->setPosition(400, 300);
        menu = Menu::create(left, right, nullptr);
        layer->addChild(menu);
        scene->addChild(layer);
        h.runScene(scene);
    }
};

TEST(Menu, TapOnAnItemActivatesItOnce) {
    MenuScreen s;
    s.h.tap(s.right.get());
    s.h.tap({160, 280});  // inside the left item's rectangle, off its centre
    s.h.tap({300, 300});  // between the two
    EXPECT_EQ(s.pressed, (std::vector<int>{2, 1}));
}

TEST(Menu, MovingOffUnselectsAndBackReselects) {
    MenuScreen s;
    s.h.touchDown({200, 300});
    EXPECT_TRUE(s.left->isSelected());
    EXPECT_TRUE(s.left->getSelectedImage()->isVisible());
    EXPECT_FALSE(s.left->getNormalImage()->isVisible());
    s.h.touchMove({200, 500});
    EXPECT_FALSE(s.left->isSelected());
    // Selection follows the finger while it stays down: (210, 310) is back inside the left item,
    // which spans x 150 to 250 and y 275 to 325.
    s.h.touchMove({210, 310});
    EXPECT_TRUE(s.left->isSelected());
    s.h.touchUp({210, 310});
    EXPECT_FALSE(s.left->isSelected());
    EXPECT_EQ(s.pressed, (std::vector<int>{1}));

    s.h.touchDown({200, 300});
    s.h.touchUp({200, 600});  // ending off the item does nothing
    s.h.touchDown({200, 300});
    s.h.touchCancel({200, 300});
    EXPECT_FALSE(s.left->isSelected());
    EXPECT_EQ(s.pressed, (std::vector<int>{1}));
}

// Each tap before the last lands on an item that would fire if one condition were different. The
// final tap repeats the same point with everything restored, which shows that the earlier silence
// came from the switches and not from a missed target.
TEST(Menu, DisabledOrHiddenMenusAndItemsIgnoreTouches) {
    MenuScreen s;
    s.right->setEnabled(false);
    EXPECT_TRUE(s.right->getDisabledImage()->isVisible());
    EXPECT_FALSE(s.right->getNormalImage()->isVisible());
    s.h.tap({400, 300});
    s.left->setVisible(false);
    s.h.tap({200, 300});
    s.left->setVisible(true);
    s.layer->setVisible(false);  // an invisible ancestor hides the menu too
    s.h.tap({200, 300});
    s.layer->setVisible(true);
    s.menu->setEnabled(false);
    s.h.tap({200, 300});
    EXPECT_TRUE(s.pressed.empty());
    s.menu->setEnabled(true);
    s.h.tap({200, 300});
    EXPECT_EQ(s.pressed, (std::vector<int>{1}));
}

TEST(Menu, SwallowsTheTouchItTakesButNotOthers) {
    MenuScreen s;
    int below = 0;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return false;
    };
    // At z -1 this node ranks below the menu's layer, so its listener is offered a touch after the
    // menu. The tap at (600, 600) misses both items and therefore gets through.
    auto under = Node::create();
    s.scene->addChild(under, -1);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, under);
    s.h.tap({200, 300});
    EXPECT_EQ(below, 0);
    s.h.tap({600, 600});
    EXPECT_EQ(below, 1);
}

TEST(Menu, CallbackMayTearDownTheMenu) {
    MenuScreen s;
    // The item that owns this lambda loses its parent chain and the fixture's references while the
    // lambda is still running. Dispatch has to keep what it still needs alive until the callback
    // returns, and the second tap must not reach the removed menu.
    s.left->setCallback([&](MenuItem*) {
        s.layer->removeFromParent();
        s.layer.reset();
        s.menu.reset();
        s.left.reset();
    });
    s.h.tap({200, 300});
    EXPECT_EQ(s.scene->getChildrenCount(), 0u);
    s.h.tap({200, 300});
}

TEST(Menu, AlignsItemsAroundItsOrigin) {
    MenuScreen s;
    s.menu->alignItemsHorizontallyWithPadding(20);
    // The row is 100 + 20 + 100 = 220 wide and starts at -110, so the centres fall at -60 and 60.
    EXPECT_EQ(s.left->getPosition(), (Vec2{-60, 0}));
    EXPECT_EQ(s.right->getPosition(), (Vec2{60, 0}));
    s.menu->alignItemsVerticallyWithPadding(10);
    // The column is 50 + 10 + 50 = 110 high and is filled from the top at 55, so the first item is
    // centred at 30.
    EXPECT_EQ(s.left->getPosition(), (Vec2{0, 30}));
    EXPECT_EQ(s.right->getPosition(), (Vec2{0, -30}));
}

}  // namespace
