/*
 * Plays a three-picture animation on the fixture's node and records which picture shows after each
 * step, first forwards with the original restored, then reversed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"

using namespace engine;
using engine::testsupport::ActionFixture;

namespace {

TEST(Animate, ShowsEachFrameForItsDelayAndCanRestore) {
    ActionFixture f;
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const char* name : {"a.png", "b.png", "c.png"})
        frames.push_back(SpriteFrame::create(name, 1, {0, 0, 10, 10}, {64, 64}));
    auto original = SpriteFrame::create("still.png", 1, {0, 0, 20, 20}, {64, 64});
    f.node->setSpriteFrame(original);

    // Three frames of 0.2 s, played twice, last 1.2 s, which is the 72 steps of 1/60 s below.
    auto animation = Animation::create(frames, 0.2f, 2);
    animation->setRestoreOriginalFrame(true);
    f.node->runAction(Animate::create(animation));
    std::string seen;
    for (int i = 0; i < 72; ++i) {
        f.h.step();
        const std::string name = f.node->getDisplayName();
        // Adds a letter only when the picture changes; the closing "s" is still.png coming back.
        if (seen.empty() || seen.back() != name[0]) seen += name[0];
    }
    EXPECT_EQ(seen, "abcabcs");
    EXPECT_EQ(f.node->getSpriteFrame().get(), original.get());

    // Restoring is not asked for here, so the last picture shown, a.png, stays.
    f.node->runAction(Animate::create(Animation::create(frames, 0.1f))->reverse());
    f.h.step();
    EXPECT_EQ(f.node->getDisplayName(), "c.png");
    f.h.stepSeconds(1);
    EXPECT_EQ(f.node->getDisplayName(), "a.png");
}

}  // namespace
