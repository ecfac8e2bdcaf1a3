/*
 * Checks which words of a paragraph the hurdle selector covers, and how many. The stage and level
 * go into the session controller, the words go to the shared selector, and the chosen indexes come
 * back as decimal strings. A selector keeps its first choice, so it has to be released before
 * another choice can be made; the seeded harness makes the random part repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "engine/testing/Harness.h"
#include "game/KXHurdels.h"

namespace {

/// A selector for one level at a given stage and level, on a fresh seeded Director.
class KXHurdelsTest : public ::testing::Test {
protected:
    void TearDown() override {
        KXHurdels::releaseHurdels();
        forgetGameSingletons();
    }

    void playing(int stage, int level) {
        KXZSessionController::sharedInstence()->setCurrentStage(stage);
        KXZSessionController::sharedInstence()->setCurrentLevelNum(level);
    }

    // Releases the selector first, since it would otherwise repeat its earlier choice. A null
    // answer becomes an empty list. The 0.5 does not set the count: half of 40 words would be 20,
    // and the tests expect between 1 and 14.
    std::vector<int> pick(const std::vector<std::string>& words) {
        KXHurdels::releaseHurdels();
        auto* selector = KXHurdels::getSharedInstance();
        selector->setTotalNumberOfWords(static_cast<int>(words.size()));
        std::vector<int> out;
        if (const auto* picked = selector->getDustIndexesWithPercentage(0.5f, words))
            for (const std::string& index : *picked) out.push_back(std::stoi(index));
        return out;
    }

    /// 40 words: every third one long ("quills"), the rest short ("ink").
    static std::vector<std::string> mixedParagraph() {
        std::vector<std::string> words;
        for (int i = 0; i < 40; ++i) words.push_back(i % 3 == 0 ? "quills" : "ink");
        return words;
    }

    engine::testing::Harness harness_{7};
};

TEST_F(KXHurdelsTest, AParagraphOfShortWordsGetsNoHurdleInAnyStage) {
    const std::vector<std::string> words = {"a", "the", "ink", "of", "owl", "and"};
    for (int stage = 0; stage <= 6; ++stage) {
        playing(stage, 11);
        auto* selector = KXHurdels::getSharedInstance();
        selector->setTotalNumberOfWords(static_cast<int>(words.size()));
        EXPECT_EQ(selector->getDustIndexesWithPercentage(0, words), nullptr) << "stage " << stage;
        KXHurdels::releaseHurdels();
    }
}

// Length is counted with punctuation: "Ink." has four characters and is covered, while plain "ink"
// in the test above is not. With just four long words to choose from, the result does not depend
// on the seed.
TEST_F(KXHurdelsTest, FourLongWordsAtTheLastLevelAreAllCovered) {
    playing(6, 11);
    const std::vector<std::string> words = {"the", "moor", "is",  "wide,", "and",
                                            "its", "owls", "are", "old",   "Ink."};
    EXPECT_EQ(pick(words), (std::vector<int>{1, 3, 6, 9}));
}

TEST_F(KXHurdelsTest, PicksDistinctLongWordsInAscendingOrderAsManyAsTheScheduleAsks) {
    struct Case {
        int stage, level;
        std::size_t count;
    };
    // The counts agree with stage + level + 1, capped by the number of long words: 2 + 4 + 1 = 7,
    // while 6 + 11 + 1 = 18 is cut to 14.
    const Case cases[] = {{0, 0, 1}, {0, 9, 10}, {2, 4, 7}, {6, 0, 7}, {6, 11, 14}};
    const auto words = mixedParagraph();  // 14 long words
    for (const auto& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 99u}) {
            SCOPED_TRACE(testing::Message()
                         << "stage " << c.stage << " level " << c.level << " seed " << seed);
            harness_.setSeed(seed);
            playing(c.stage, c.level);
            const auto picked = pick(words);
            ASSERT_EQ(picked.size(), c.count);
            EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end()));
            EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), picked.size());
            for (int index : picked) EXPECT_EQ(words.at(static_cast<std::size_t>(index)), "quills");
        }
    }
}

TEST_F(KXHurdelsTest, TheSameSeedPicksTheSameWordsAndEveryLongWordCanBePicked) {
    playing(0, 0);
    const auto words = mixedParagraph();
    harness_.setSeed(42);
    const auto first = pick(words);
    harness_.setSeed(42);
    EXPECT_EQ(pick(words), first);

    std::set<int> seen;
    // Stage 0, level 0 picks one word per seed, so 300 fixed seeds give each of the 14 long words
    // ample chance to turn up, and the result is the same on every run.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        harness_.setSeed(seed);
        seen.insert(pick(words).at(0));
    }
    EXPECT_EQ(seen.size(), 14u);
}

TEST_F(KXHurdelsTest, ChoosesOncePerLevelAndAFreshSelectorChoosesAgain) {
    playing(3, 3);
    const auto words = mixedParagraph();
    auto* selector = KXHurdels::getSharedInstance();
    selector->setTotalNumberOfWords(static_cast<int>(words.size()));
    // Copied out of the selector, so that the later answer is compared with the first choice and
    // not with itself.
    const auto first = *selector->getDustIndexesWithPercentage(0, words);
    playing(6, 11);  // a later request in the same level keeps the first choice
    EXPECT_EQ(*selector->getDustIndexesWithPercentage(0.9f, words), first);

    KXHurdels::releaseHurdels();
    EXPECT_EQ(KXHurdels::getSharedInstance()->getTotalNumberOfWords(), 0);
}

TEST_F(KXHurdelsTest, SortsDecimalStringsByValue) {
    // Sorting as text would put "10" and "100" ahead of "2" and "9".
    std::vector<std::string> indexes = {"10", "9", "100", "0", "23", "2"};
    KXHurdels::sortIndexArray(indexes);
    EXPECT_EQ(indexes, (std::vector<std::string>{"0", "2", "9", "10", "23", "100"}));
}

}  // namespace
