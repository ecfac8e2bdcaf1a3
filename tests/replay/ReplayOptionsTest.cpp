/*
 * Runs ReplayOptions::parse on made-up command lines and checks the filled options or the refusal.
 * The local parse helper supplies the program name, so the tests list only the arguments that
 * follow it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ReplayOptions.h"

namespace replay {
namespace {

// Takes the list by value, so inserting the program name at index 0 leaves the caller's list
// unchanged. Unlike a real argv, the array has no closing null pointer; the count alone marks its
// end.
bool parse(std::vector<const char*> args, ReplayOptions& out, std::string& error) {
    args.insert(args.begin(), "quillmoor-replay");
    return ReplayOptions::parse(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(ReplayOptionsTest, DefaultsToTheFirstOfJanuaryAndSeedOne) {
    ReplayOptions o;
    std::string error;
    ASSERT_TRUE(parse({"s.qmr", "out"}, o, error)) << error;
    EXPECT_EQ(o.script, "s.qmr");
    EXPECT_EQ(o.outDir, "out");
    // Midnight UTC on 1 January 2026, in seconds since 1970.
    EXPECT_EQ(o.epoch, 1767225600);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.hostDir.empty());
    EXPECT_TRUE(o.assetRoot.empty());
    EXPECT_FALSE(o.window);
    EXPECT_FALSE(o.liveInput);
}

TEST(ReplayOptionsTest, TakesOptionsBeforeOrBetweenOperands) {
    ReplayOptions o;
    std::string error;
    // The first operand becomes the script and the second the output folder, whatever stands
    // between them. Here --live-input comes before --window and --verbose before --terminal, so
    // such pairs can be judged only after the whole line is read.
    ASSERT_TRUE(parse({"--seed", "42", "s.qmr", "--data", "d", "--epoch", "100", "out", "--assets",
                       "a", "--live-input", "--window", "--host", "h", "--verbose", "--terminal",
                       "--present-log", "p.txt"},
                      o, error))
        << error;
    EXPECT_TRUE(o.window);
    EXPECT_TRUE(o.liveInput);
    EXPECT_TRUE(o.terminal && o.verbose);
    EXPECT_EQ(o.presentLog, "p.txt");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.hostDir, "h");
    EXPECT_EQ(o.epoch, 100);
    EXPECT_EQ(o.assetRoot, "a");
    EXPECT_EQ(o.script, "s.qmr");
    EXPECT_EQ(o.outDir, "out");
}

TEST(ReplayOptionsTest, TakesValuesAfterAnEqualsSignAndOperandsAfterTwoDashes) {
    ReplayOptions o;
    std::string error;
    // An empty value after the equals sign is accepted for --data. After the bare two dashes,
    // words that look like options are operands.
    ASSERT_TRUE(parse({"--seed=7", "--epoch=0", "--data=", "--", "-odd.qmr", "--out"}, o, error))
        << error;
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.epoch, 0);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_EQ(o.script, "-odd.qmr");
    EXPECT_EQ(o.outDir, "--out");
}

TEST(ReplayOptionsTest, RefusesWhatItCannotUse) {
    // The seed 4294967296 is one more than 32 unsigned bits can hold. A flag such as --window
    // takes no value, and an option that needs one may not come last.
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"s.qmr"},
        {"s.qmr", "out", "extra"},
        {"--seed"},
        {"s.qmr", "out", "--host"},
        {"--seed", "-1", "s.qmr", "out"},
        {"--seed", "4294967296", "s.qmr", "out"},
        {"--epoch", "soon", "s.qmr", "out"},
        {"--epoch", "253402300800", "s.qmr", "out"},  // past the year 9999
        {"--window=yes", "s.qmr", "out"},
        {"--", "s.qmr", "out", "extra"},
        {"--frames", "3", "s.qmr", "out"},
        {"--live-input", "s.qmr", "out"},  // a headless run has no keyboard to let through
        {"--verbose", "s.qmr", "out"},     // the log reaches no terminal without --terminal
        {"--present-log", "p.txt", "s.qmr", "out"},  // nor presents to log
    };
    for (const auto& args : bad) {
        // Fresh for each line, so a message left by an earlier refusal cannot pass the check
        // below.
        ReplayOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << (args.empty() ? "(none)" : args.front());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace replay
