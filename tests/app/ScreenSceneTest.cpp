/*
 * Checks the helpers that place a screen's parts: the visible frame, a row of buttons, and the
 * title with its back button. Where the frame matters, the window is resized before
 * `ScreenFrame::visible()` is called, and expected positions are measured from that frame's edges.
 * Heights grow upwards, so hanging below the top means subtracting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ScreenScene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/Harness.h"

namespace quill {
namespace {

TEST(ScreenFrame, PlacesByTheVisibleAreaOfATallWindowNotByTheCanvas) {
    engine::testing::Harness h;
    h.window().setFrameSize({600, 900});  // 768 x 1152 visible, 64 below the canvas
    const ScreenFrame frame = ScreenFrame::visible();
    EXPECT_EQ(frame.origin, engine::Vec2(0, -64));
    // A quarter of the way up is -64 + 0.25 * 1152 = 224. The top is -64 + 1152 = 1088, so the
    // button below has its centre at 20 + 50 = 70 across and 1088 - 10 - 25 = 1053 up.
    EXPECT_EQ(frame.at({0.5f, 0.25f}), engine::Vec2(384, 224));
    EXPECT_EQ(frame.top(), 1088);
    EXPECT_EQ(frame.right(), kDesignCanvas.width);
    // A 100 x 50 button with its corner 20 across and 10 down from the top-left corner.
    EXPECT_EQ(frame.topLeft({100, 50}, {20, 10}), engine::Vec2(70, 1053));
}

TEST(ButtonRow, IsCentredAsIfEveryButtonWereAsWideAsTheFirst) {
    struct Case {
        const char* what;
        std::vector<float> widths;
        float gap;
        std::vector<float> centres;
    } cases[] = {
        {"one", {100}, 0, {384}},
        {"two touching", {100, 100}, 0, {334, 434}},
        {"three touching", {100, 100, 100}, 0, {284, 384, 484}},
        {"two apart", {100, 100}, 60, {304, 464}},
        {"a narrower second keeps the first's place", {100, 60}, 0, {334, 414}},
    };
    // The row's width is the first width times the count, plus the gaps. Two of 100 with a gap of
    // 60 take 260, so they start at 384 - 130 = 254 and centre on 304 and 464. With a second of
    // 60, the row still starts at 284; the second's left edge is at 384 and its centre at 414.
    for (const Case& c : cases) {
        std::vector<engine::RefPtr<engine::MenuItem>> items;
        for (float width : c.widths) {
            items.push_back(engine::MenuItem::create());
            items.back()->setContentSize({width, 40});
        }
        layOutRow(items, 384, 200, c.gap);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items[i]->getPositionX(), c.centres[i]) << c.what << ", item " << i;
            EXPECT_FLOAT_EQ(items[i]->getPositionY(), 200) << c.what;
        }
    }
}

TEST(ScreenKit, TitleAndBackButtonHangFromTheVisibleTop) {
    engine::testing::Harness h;
    h.window().setFrameSize({600, 900});
    const ScreenFrame frame = ScreenFrame::visible();
    auto screen = engine::Layer::create();
    int tapped = 0;
    engine::Menu* back = addBackButton(
        *screen, frame, "backButton.png", {20, 10}, 7, [&](engine::MenuItem*) { ++tapped; }, 3);
    const Title title = addTitle(*screen, frame, "friendTitleBg.png", 30, "Friends", {40}, 5, 1);

    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 3);
    // The button is looked up by the tag given to `addBackButton`, as the call returns the menu
    // around it; the z-order of 3 belongs to that menu.
    auto* button = dynamic_cast<engine::MenuItem*>(back->getChildByTag(7));
    ASSERT_NE(button, nullptr);
    const engine::Rect box = button->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 20);
    EXPECT_FLOAT_EQ(box.getMaxY(), frame.top() - 10);
    button->activate();
    EXPECT_EQ(tapped, 1);

    // The 30 is measured to the plank's top edge, but the text's 5 is measured down from the
    // plank's own position. The text sits one z-order higher so that the plank does not cover it.
    EXPECT_FLOAT_EQ(title.plank->getBoundingBox().getMaxY(), frame.top() - 30);
    EXPECT_FLOAT_EQ(title.plank->getPositionX(), frame.centreX());
    EXPECT_EQ(title.text->getString(), "Friends");
    EXPECT_FLOAT_EQ(title.text->getPositionY(), title.plank->getPositionY() - 5);
    EXPECT_EQ(title.text->getLocalZOrder(), title.plank->getLocalZOrder() + 1);
}

}  // namespace
}  // namespace quill
