/*
 * Sends the set-stars command through the scene registry and reads the result back from the
 * database. The steps build on one another: stars stored early still count in the later totals,
 * and the refused lines are checked against that state.
 */
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/runtime/SceneRegistry.h"

namespace {

using RegistryHooks = ScreenFixture;

std::string run(const std::string& command, const std::vector<std::string>& args) {
    return engine::SceneRegistry::getInstance()->runCommand(command, args);
}

// A replay's set-stars leaves the stores as a level's end would: the level open, its stage's
// stars and the total counted again, and the stages those open opened.
TEST_F(RegistryHooks, SetStarsKeepsTheSumsAndTheLocksAsALevelsEnd) {
    ASSERT_EQ(db().getStageStatus(1), 0);
    EXPECT_EQ(run("set-stars", {"0", "11", "2"}), "");
    EXPECT_EQ(db().getLevelStars(0, 11), 2);
    EXPECT_EQ(db().getLevelStatus(0, 11), 1);
    EXPECT_EQ(db().getStageStars(0), 2);
    EXPECT_EQ(db().getUserStars(), 2);
    EXPECT_EQ(db().getStageStatus(1), 0) << "2 stars open no stage";

    for (int level = 0; level < 9; ++level)
        ASSERT_EQ(run("set-stars", {"0", std::to_string(level), "3"}), "");
    // Nine levels at 3 stars make 27, and the 2 stars of level 11 bring the total to 29; without
    // them the sum would stay below 28.
    EXPECT_EQ(db().getUserStars(), 29);
    EXPECT_EQ(db().getStageStatus(1), 1) << "28 stars open the second stage";

    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"0", "11"}, "takes STAGE LEVEL STARS"}, {{"7", "0", "1"}, "takes 0 to 6"},
        {{"0", "12", "1"}, "takes 0 to 11"},      {{"0", "0", "4"}, "takes 0 to 3"},
        {{"0", "x", "1"}, "needs a number"},
    };
    // An accepted line returns an empty string, so finding the error text also shows that the line
    // was refused.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        EXPECT_NE(run("set-stars", c.args).find(c.error), std::string::npos);
    }
    EXPECT_EQ(db().getLevelStars(0, 0), 3) << "a refused line changes nothing";
    EXPECT_EQ(db().getUserStars(), 29);
}

}  // namespace
