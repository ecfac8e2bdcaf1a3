/*
 * Checks how balance command lines become a BalanceOptions. The tests share one helper that adds
 * the program name, then compare the filled fields or the error text. Accepted input covers
 * defaults, lists, ranges and the equals form; refused input is matched by the start of its
 * message. Each parse fills a fresh BalanceOptions, so no case depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BalanceOptions.h"

namespace {

using balance::BalanceOptions;

// Takes the list by value because it puts a program name in front, where argv[0] belongs; the
// count is taken after that, so it includes the name.
bool parse(std::vector<const char*> args, BalanceOptions& options, std::string& error) {
    args.insert(args.begin(), "quillmoor-balance");
    return BalanceOptions::parse(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(BalanceOptions, DefaultsCoverEveryLevelOfBothStoriesFrom10To80Wpm) {
    BalanceOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error)) << error;
    // Fifteen speeds from 10 to 80 fit steps of 5: (80 - 10) / 5 + 1 = 15. The spacing itself is
    // not compared.
    ASSERT_EQ(options.speeds.size(), 15u);
    EXPECT_EQ(options.speeds.front(), 10);
    EXPECT_EQ(options.speeds.back(), 80);
    EXPECT_EQ(options.errorRates, (std::vector<double>{0, 0.05, 0.1}));
    EXPECT_EQ(options.stages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(options.levels.size(), 12u);
    EXPECT_EQ(options.characters, (std::vector<int>{1, 2}));
    EXPECT_EQ(options.seed, 1u);
    EXPECT_EQ(options.seeds, 10);
    EXPECT_TRUE(options.out.empty());
    EXPECT_TRUE(options.summary.empty());
}

TEST(BalanceOptions, ListsAndRangesCountFromOneAsTheGameShowsThem) {
    BalanceOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--stages", "7", "--levels", "1-3,12", "--characters", "2", "--speeds",
                       "20:30:2.5", "--errors", "0.2", "--seed", "4294967295", "--seeds", "3",
                       "--out", "x.csv", "--summary", "s.csv"},
                      options, error))
        << error;
    // Stages and levels are typed from one but stored from zero: 7 becomes 6, and 1-3,12 becomes
    // 0, 1, 2, 11. Characters keep their typed number.
    EXPECT_EQ(options.stages, (std::vector<int>{6}));
    EXPECT_EQ(options.levels, (std::vector<int>{0, 1, 2, 11}));
    EXPECT_EQ(options.characters, (std::vector<int>{2}));
    // The range includes its TO end. Multiples of 2.5 are exact in binary, so comparing the
    // doubles for equality holds.
    EXPECT_EQ(options.speeds, (std::vector<double>{20, 22.5, 25, 27.5, 30}));
    EXPECT_EQ(options.errorRates, (std::vector<double>{0.2}));
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.seeds, 3);
    EXPECT_EQ(options.out, "x.csv");
    EXPECT_EQ(options.summary, "s.csv");
}

TEST(BalanceOptions, ValuesMayFollowAnEqualsSign) {
    BalanceOptions options;
    std::string error;
    // Nothing after the equals sign still counts as a value for --out, while a bare --out at the
    // end is refused.
    ASSERT_TRUE(parse({"--levels=2", "--out=", "--seed=0"}, options, error)) << error;
    EXPECT_EQ(options.levels, (std::vector<int>{1}));
    EXPECT_TRUE(options.out.empty());
    EXPECT_EQ(options.seed, 0u);
}

TEST(BalanceOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--stages", "0"}, "--stages takes numbers from 1 to 7"},
        {{"--stages", "8"}, "--stages takes numbers from 1 to 7"},
        {{"--levels", "3-1"}, "--levels takes numbers from 1 to 12"},
        {{"--levels", "1,,2"}, "--levels takes numbers"},
        {{"--characters", "3"}, "--characters takes numbers from 1 to 2"},
        {{"--speeds", "0:80:5"}, "--speeds takes FROM:TO:STEP"},
        {{"--speeds", "10:80"}, "--speeds takes FROM:TO:STEP"},
        {{"--speeds", "10:80:0"}, "--speeds takes FROM:TO:STEP"},
        {{"--errors", "1"}, "--errors takes chances"},
        {{"--errors", "-0.1"}, "--errors takes chances"},
        {{"--seed", "1.5"}, "--seed needs a whole number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seeds", "0"}, "--seeds needs a whole number from 1 to 1000"},
        {{"--seeds", "1001"}, "--seeds needs a whole number from 1 to 1000"},
        {{"--seeds", "2.5"}, "--seeds needs a whole number"},
        {{"--summary"}, "--summary needs a value"},
        {{"--out"}, "--out needs a value"},
        {{"--fast"}, "unknown option --fast"},
        {{"--seed=-1"}, "--seed needs a whole number"},
        {{"--levels=2", "extra"}, "unexpected argument 'extra'"},
    };
    for (const auto& c : cases) {
        BalanceOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.error;
        // Searching backwards from position 0 can match just at the start, so the expected text is
        // a prefix and the message may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
