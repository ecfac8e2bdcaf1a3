/*
 * Builds small scenes, steps one frame and reads the draw list which that frame left behind. A
 * quad takes four vertices, the first at its lower left and the third at its upper right, so the
 * tests look at indices 0 and 2, or 4 and 6 for a second quad. Plain squares carry a number in
 * their red channel, which tells them apart in the list.
 */
#include <gtest/gtest.h>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The red value serves as the square's identity in quadReds; it has no other meaning.
RefPtr<ColorLayer> square(std::uint8_t red, float size = 10) {
    return ColorLayer::create({red, 0, 0, 255}, size, size);
}

// Red channel of each quad's first vertex, in drawing order.
std::vector<int> quadReds(const DrawList& list) {
    std::vector<int> reds;
    for (std::size_t i = 0; i < list.vertices.size(); i += 4)
        reds.push_back(list.vertices[i].color.r);
    return reds;
}

// Added out of order on purpose. Square 6 goes first for its z of -5 in the scene; then come the
// parent's children at -2 and -1, the parent itself, and its children at 0 and 1.
TEST(DrawList, NegativeZChildrenDrawBeforeTheirParent) {
    Harness h;
    auto scene = Scene::create();
    auto parent = square(1);
    parent->addChild(square(2), 1);
    parent->addChild(square(3), -1);
    parent->addChild(square(4), 0);
    parent->addChild(square(5), -2);
    scene->addChild(parent);
    scene->addChild(square(6), -5);
    h.runScene(scene);
    h.step();
    EXPECT_EQ(quadReds(h.lastDrawList()), (std::vector<int>{6, 5, 3, 1, 4, 2}));
}

TEST(DrawList, InvisibleNodesDrawNothingBelowThem) {
    Harness h;
    auto scene = Scene::create();
    auto hidden = square(1);
    hidden->addChild(square(2));
    // Square 2 is itself still visible, so only its parent's flag can keep it out; the sibling 3
    // must not be affected.
    hidden->setVisible(false);
    scene->addChild(hidden);
    scene->addChild(square(3));
    h.runScene(scene);
    h.step();
    EXPECT_EQ(quadReds(h.lastDrawList()), (std::vector<int>{3}));
}

TEST(DrawList, NestedTransformsReachTheVertices) {
    Harness h;
    auto scene = Scene::create();
    auto outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    outer->setRotation(90);
    auto box = square(9, 10);
    box->setPosition(5, 0);
    outer->addChild(box);
    scene->addChild(outer);
    h.runScene(scene);
    h.step();
    // Only the box adds vertices, as the plain outer node draws nothing, so indices 0 and 2 are
    // the box's own corners.
    const auto& v = h.lastDrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    // Local (0,0) -> outer (5,0) -> scaled (10,0) -> turned clockwise (0,-10) -> (100, 90).
    EXPECT_NEAR(v[0].x, 100, 1e-3);
    EXPECT_NEAR(v[0].y, 90, 1e-3);
    // Local (10,10) -> outer (15,10) -> (30,20) -> (20,-30) -> (120, 70).
    EXPECT_NEAR(v[2].x, 120, 1e-3);
    EXPECT_NEAR(v[2].y, 70, 1e-3);
}

TEST(DrawList, HalfOpacityItemDrawsItsImagesHalfTransparent) {
    Harness h;
    auto scene = Scene::create();
    auto frame = SpriteFrame::create("button.png", 3, {0, 0, 40, 20}, {64, 64});
    auto item = MenuItemSprite::create(Sprite::createWithSpriteFrame(frame),
                                       Sprite::createWithSpriteFrame(frame), nullptr);
    // There is no disabled image, so the disabled item has to fall back on its normal one.
    item->setEnabled(false);
    item->setOpacity(128);
    auto menu = Menu::create(item);
    scene->addChild(menu);
    h.runScene(scene);
    h.step();
    const auto& list = h.lastDrawList();
    ASSERT_EQ(list.vertices.size(),
              4u);  // only the normal image: no selected or disabled one shows
    // The opacity is set on the item, yet it must reach the vertices of the image inside it.
    EXPECT_EQ(list.vertices[0].color.a, 128);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, 3u);
    // Two triangles, three indices each.
    EXPECT_EQ(list.commands[0].indexCount, 6u);
}

TEST(DrawList, SpriteQuadFollowsItsFrame) {
    Harness h;
    auto scene = Scene::create();
    // Trimmed 20x10 picture of a 40x30 original, shifted right by 4; atlas is 100x50.
    auto trimmed =
        SpriteFrame::create("t.png", 1, {10, 20, 20, 10}, false, {4, 0}, {40, 30}, {100, 50});
    auto sprite = Sprite::createWithSpriteFrame(trimmed);
    // With the anchor at the lower left and no position set, vertex positions read directly as
    // offsets inside the untrimmed picture.
    sprite->setAnchorPoint({0, 0});
    scene->addChild(sprite);
    // The true marks a picture stored turned; its rectangle still gives the upright size, 20 by
    // 10.
    auto rotated = SpriteFrame::create("r.png", 1, {0, 0, 20, 10}, true, {}, {20, 10}, {100, 50});
    auto turned = Sprite::createWithSpriteFrame(rotated);
    turned->setAnchorPoint({0, 0});
    turned->setPosition(200, 0);
    scene->addChild(turned);
    h.runScene(scene);
    h.step();
    // The size is that of the original picture and not of the trimmed part, so layout does not
    // shift with trimming.
    EXPECT_EQ(sprite->getContentSize(), (Size{40, 30}));
    const auto& v = h.lastDrawList().vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].x, 14);  // (40 - 20) / 2 + 4
    // (30 - 10) / 2 + 0, the same centring as for x but without a shift.
    EXPECT_EQ(v[0].y, 10);
    // 14 plus the trimmed width of 20.
    EXPECT_EQ(v[2].x, 34);
    EXPECT_FLOAT_EQ(v[0].u, 0.1f);  // bottom-left picks the texture's lower left: v grows down
    // The region's lower edge is at 20 + 10 = 30 of 50 rows, and its upper edge, checked below, at
    // 20 of 50.
    EXPECT_FLOAT_EQ(v[0].v, 0.6f);
    EXPECT_FLOAT_EQ(v[2].u, 0.3f);
    EXPECT_FLOAT_EQ(v[2].v, 0.4f);
    // Stored turned clockwise in a 10-wide, 20-tall region: the bottom-left corner of the
    // picture is the region's top-left.
    EXPECT_FLOAT_EQ(v[4].u, 0);
    EXPECT_FLOAT_EQ(v[4].v, 0);
    // The upper right corner of the picture is the region's lower right: 10 / 100 across and 20 /
    // 50 down.
    EXPECT_FLOAT_EQ(v[6].u, 0.1f);
    EXPECT_FLOAT_EQ(v[6].v, 0.4f);
}

TEST(DrawList, FramelessSpriteDrawsAMagentaPlaceholder) {
    Harness h;
    auto scene = Scene::create();
    auto missing = Sprite::createWithSpriteFrame(nullptr);
    // Without a frame there is nothing to take a size from, so the test gives one.
    missing->setContentSize({32, 32});
    scene->addChild(missing);
    h.runScene(scene);
    h.step();
    const auto& v = h.lastDrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].color, (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(h.lastDrawList().commands[0].texture, 0u);
    EXPECT_TRUE(h.logContains("placeholder"));
}

}  // namespace
