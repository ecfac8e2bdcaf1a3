#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Toast.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using testing::Harness;

// Shown whole, then faded out and gone, on the fake clock; it crosses a scene change.
TEST(Toast, ShowsThenFadesAndGoesFollowingTheRunningScene) {
    Harness h;
    h.runScene(Scene::create());
    Toast* toast = Toast::show("Bought 10 diamonds.", {});
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getParent(), h.runningScene());
    EXPECT_NE(h.findLabel("Bought 10 diamonds."), nullptr);
    EXPECT_EQ(toast->getDisplayedOpacity(), 255);

    h.stepSeconds(Toast::kShowSeconds - 0.2);
    EXPECT_EQ(toast->getDisplayedOpacity(), 255) << "faded before its time";
    // The next screen comes while it shows: it is carried over.
    h.runScene(Scene::create());
    h.step();  // the scene swaps in after the frame's timers: the toast joins it on the next
    ASSERT_EQ(Toast::current(), toast);
    EXPECT_EQ(toast->getParent(), h.runningScene());

    h.stepSeconds(0.2 + Toast::kFadeSeconds / 2);
    const int halfway = toast->getDisplayedOpacity();
    EXPECT_GT(halfway, 60);
    EXPECT_LT(halfway, 200);
    h.stepSeconds(Toast::kFadeSeconds / 2 + 0.1);
    EXPECT_EQ(Toast::current(), nullptr);
    EXPECT_EQ(h.findLabel("Bought 10 diamonds."), nullptr);
}

TEST(Toast, ANewOneTakesThePlaceOfTheOneShowingAndALongLineWrapsOnScreen) {
    Harness h;
    h.runScene(Scene::create());
    ASSERT_NE(Toast::show("first", {}), nullptr);
    h.stepSeconds(1);
    const std::string longLine(120, 'w');
    Toast* second = Toast::show(longLine, {});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h.findLabel("first"), nullptr);
    const Rect box = second->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), 768);
    // Its own time: shown whole for the full time though the first had run a second.
    h.stepSeconds(Toast::kShowSeconds - 0.1);
    EXPECT_EQ(second->getDisplayedOpacity(), 255);
}

TEST(Toast, NothingShowsWithoutAScene) {
    Harness h;
    EXPECT_EQ(Toast::show("lost", {}), nullptr);
    EXPECT_EQ(Toast::current(), nullptr);
}

}  // namespace
}  // namespace engine
