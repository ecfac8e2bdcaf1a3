/*
 * Checks the text forms of the sandbox State and of CloudCopy. What serialize writes must parse
 * back to the same content, and text the writer would not produce is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/SandboxState.h"

namespace {

namespace sandbox = quill::sandbox;
using CloudCopy = KXHostCallbacks::CloudCopy;

TEST(SandboxState, WritesAndReadsBackTheSameState) {
    sandbox::State s = sandbox::seeded();
    s.lastOrder = 41;
    s.used = {"sb-3"};
    s.delivered = {{"com.quillmoor.lives5", "sb-order-41"}};
    const std::string text = sandbox::serialize(s);
    sandbox::State again;
    ASSERT_TRUE(sandbox::parse(text, again));
    EXPECT_EQ(sandbox::serialize(again), text);
    EXPECT_EQ(again.lastOrder, 41);
    // The order number can be recovered from the text alone, without a parsed State.
    EXPECT_EQ(sandbox::salvageOrder(text), 41);
    ASSERT_NE(again.find("sb-5"), nullptr);
    EXPECT_EQ(again.find("sb-5")->name, s.find("sb-5")->name);
}

TEST(SandboxState, TheCloudCopyReadsOnlyWhatItsWriterWouldWrite) {
    const std::string good =
        "quillmoor-cloud 1\nstars\t3,2\nstages\t1\nlevels\t0:1\npowerups\t\n\n";
    CloudCopy c;
    ASSERT_TRUE(sandbox::parse(good, c));
    EXPECT_EQ(c.stars, "3,2");
    // The input ends in an extra blank line, which parse accepts but serialize does not write, so
    // one character is cut before comparing.
    EXPECT_EQ(sandbox::serialize(c), good.substr(0, good.size() - 1));

    // A carriage return read into a value made a copy the writer then refused to keep.
    for (const char* bad : {"quillmoor-cloud 1\nstars\t3\r\nstages\t1\nlevels\t\npowerups\t\n",
                            "quillmoor-cloud 1\nstars\t3\nstages\t1\nlevels\t\npowerups\t\r\n",
                            "quillmoor-cloud 1\nstars\t3\nstages\t1\n"}) {
        CloudCopy copy;
        EXPECT_FALSE(sandbox::parse(bad, copy)) << bad;
    }
    // Filled in directly, without parse, to show that the writer refuses a carriage return by
    // itself.
    CloudCopy withBreak{"3\r", "1", "", ""};
    EXPECT_FALSE(sandbox::serialize(withBreak));
}

}  // namespace
