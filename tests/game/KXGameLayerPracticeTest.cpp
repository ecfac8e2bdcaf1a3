#include <string>
#include <vector>

#include "GameLayerFixture.h"
#include "data/GameShape.h"
#include "game/RunReport.h"

namespace {

class GameLayerPractice : public GameLayerFixture {
protected:
    /// Every stored figure a practice run must leave alone.
    struct Progress {
        int lives, coins, diamonds, userStars;
        std::vector<int> stageStars, levelStars, levelStatus;
        std::vector<float> levelWpm;
        bool operator==(const Progress&) const = default;
    };
    static Progress progress() {
        Progress p{db().getUserLives(),
                   db().getUserCoins(),
                   db().getUserDiamonds(),
                   db().getUserStars(),
                   {},
                   {},
                   {},
                   {}};
        for (int s = 0; s < kStageCount; ++s) {
            p.stageStars.push_back(db().getStageStars(s));
            for (int l = 0; l < kLevelsPerStage; ++l) {
                p.levelStars.push_back(db().getLevelStars(s, l));
                p.levelStatus.push_back(db().getLevelStatus(s, l));
                p.levelWpm.push_back(db().getLevelWpm(s, l));
            }
        }
        return p;
    }
};

// Practice is free and keeps only typing history, won or lost: no life taken or given back, no
// refill started, no level record, star or coin; its history row is marked practice and belongs
// to no level. Words typed right lower their misses.
TEST_F(GameLayerPractice, ARunTakesNoLifeAndWritesNoLevelRecordsStarsOrCoins) {
    struct Case {
        const char* what;
        bool finish;  // else the time runs out
        int lives;
    };
    // Lives below the most, so a level's win would give one back and its loss start the refill.
    const Case cases[] = {{"typed to the end", true, 2}, {"out of time", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().addWordMisses({{"quill", 2}, {"ink", 1}});
        db().updateLives(c.lives);
        db().updateLevelStars(0, 0, 2);
        db().updateLevelWpm(0, 0, 21.5f);
        db().updateUserCoins(140);
        const Progress before = progress();
        const int rows = db().getHistoryCount();
        session().setCurrentStage(3);
        session().setCurrentLevelNum(4);
        skipIntroductions();
        h.runScene(KXGameLayer::createPracticeScene());
        KXGameLayer* level = currentLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->isPractice());
        EXPECT_EQ(db().getUserLives(), c.lives) << "none taken at the start";
        finishCountdown();
        if (c.finish)
            finishParagraph(level);
        else
            h.stepSeconds(150);  // 24 words at the first level's 10 WPM: 144 s
        h.step();
        ASSERT_TRUE(levelEndShows());

        EXPECT_TRUE(progress() == before);
        EXPECT_FALSE(session().isUpdatingLives());
        EXPECT_EQ(session().lastRunCoins, 0);
        EXPECT_TRUE(lastRunReport().practice);
        ASSERT_EQ(db().getHistoryCount(), rows + 1);
        const auto row = db().getRecentHistory(1).front();
        EXPECT_TRUE(row.practice);
        EXPECT_EQ(row.level, -1);
        EXPECT_EQ(row.stars > 0, c.finish);
        const std::vector<KXDBController::WordMisses> left =
            c.finish ? std::vector<KXDBController::WordMisses>{{"quill", 1}}
                     : std::vector<KXDBController::WordMisses>{{"quill", 2}, {"ink", 1}};
        EXPECT_EQ(db().getMostMissedWords(12), left);
        // The next case starts from no misses.
        for (const auto& word : left) db().addWordMisses({{word.word, -word.misses}});
    }
}

}  // namespace
