#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "LevelPlay.h"
#include "engine/resource/FileUtils.h"
#include "game/KXParagraph.h"

namespace {

using Words = std::vector<std::string>;

/// A fresh player with the pack, so words and hurdles have the sizes the level gives them.
class LevelPlayTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (const char* root = std::getenv("QUILL_ASSET_ROOT")) {
            engine::FileUtils::getInstance()->setResourceRoot(root);
            engine::FileUtils::getInstance()->setSearchPaths({"sd", "sounds"});
        }
    }
    void TearDown() override {
        KXParagraph::releaseParagraph();
        AppFixture::TearDown();
    }
};

// Ten words of three letters (no word can carry a hurdle): four keys each with the space.
const Words kShort{"the", "cat", "sat", "and", "ran", "far", "off", "but", "not", "yet"};

TEST_F(LevelPlayTest, FiguresOfHandCountedRuns) {
    struct Case {
        const char* name;
        Words words;
        int stage, level;
        balance::Typist typist;
        int budget, hurdles, stars, coins, secondsLeft, wrongWords, powerupsUsed, correctWords;
        float accuracy;
        double seconds, slack;  // how long the run took, within `slack`
        bool finished;
    };
    Words heronFirst = kShort;
    heronFirst[0] = "heron";
    Words twoBirds = kShort;
    twoBirds[0] = "heron";
    twoBirds[1] = "egret";
    const Case cases[] = {
        // 50 WPM is 0.24 s a key, 0.96 s a word: done at 9.6 s after 9 ticks, with a Well Done
        // for the fifth word in a row and a Hot Damn for the tenth, the last: 3 seconds.
        {"a first level typed cleanly",
         kShort,
         0,
         0,
         {50, 0},
         60,
         0,
         3,
         25 + 5 + 10 + 100,
         54,
         0,
         0,
         10,
         1.0f,
         9.6,
         1e-6,
         true},
        // The last stage gives 10 words 16 s. At 25 WPM a word takes 1.92 s: eight are typed
        // (one reward second) when the seventeenth tick empties the budget.
        {"time runs out on the last level",
         kShort,
         6,
         11,
         {25, 0},
         16,
         0,
         0,
         25 + 5,
         0,
         0,
         0,
         8,
         1.0f,
         17,
         1e-6,
         false},
        // Every word slips: typed and deleted, 1.92 s a try, 31 tries in the 60 s.
        {"every word mistyped",
         kShort,
         0,
         0,
         {50, 0.999999},
         60,
         0,
         0,
         25,
         0,
         31,
         0,
         0,
         0.0f,
         60,
         1e-6,
         false},
        // The only long word, first, is covered: the scissor goes at once (a 0.5 s tap), the
        // typist waits while it crosses, and finishes in the twelfth second, all ten typed in
        // a row: 60 - 11 + 3 = 52 s left.
        {"a hurdle on the first word",
         heronFirst,
         0,
         0,
         {50, 0},
         60,
         1,
         3,
         25 + 5 + 10 + 100,
         52,
         0,
         1,
         10,
         1.0f,
         11.5,
         0.5,
         true},
        // Both long words covered (level 2 asks for two hurdles): the scissor takes the first,
        // and at the second, with the scissor renewing, autofill types it (another 0.5 s tap;
        // it counts, but not for the streak, so the eight typed after it earn one Well Done).
        // Done in the twelfth second of 54: 44 left.
        {"autofill on a covered word while its remover renews",
         twoBirds,
         0,
         1,
         {50, 0},
         54,
         2,
         3,
         25 + 5 + 100 * 2,
         44,
         0,
         2,
         10,
         1.0f,
         11.5,
         0.5,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const balance::LevelOutcome run =
            balance::playLevel(c.words, c.stage, c.level, c.typist, 1);
        EXPECT_EQ(run.words, static_cast<int>(c.words.size()));
        EXPECT_EQ(run.budgetSeconds, c.budget);
        EXPECT_EQ(run.hurdles, c.hurdles);
        EXPECT_EQ(run.stars, c.stars);
        EXPECT_EQ(run.coins, c.coins);
        EXPECT_EQ(run.secondsLeft, c.secondsLeft);
        EXPECT_EQ(run.wrongWords, c.wrongWords);
        EXPECT_EQ(run.powerupsUsed, c.powerupsUsed);
        EXPECT_EQ(run.correctWords, c.correctWords);
        EXPECT_FLOAT_EQ(run.accuracy, c.accuracy);
        EXPECT_NEAR(run.seconds, c.seconds, c.slack);
        // The speed is the words over the whole run, not over the last whole second.
        EXPECT_NEAR(run.gameWpm, c.correctWords / (run.seconds / 60), 0.01);
        EXPECT_EQ(run.finished, c.finished);
    }
}

}  // namespace
