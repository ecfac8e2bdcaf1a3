/*
 * Checks the session's text colour for each stage, its list of power-ups, which is handed out as a
 * pointer and a separate count, and the database file that appears when the session is created.
 * The last test depends on nothing having asked for the session before it does.
 */
#include <filesystem>
#include <vector>

#include "AppFixture.h"

namespace {

using SessionTest = AppFixture;

TEST_F(SessionTest, TextColourFollowsTheStage) {
    struct Case {
        int stage;
        engine::Color3B colour;
    };
    // Stage 0 has a colour of its own, and stages 5, 6 and 7 share black.
    const Case cases[] = {{0, {207, 151, 74}},  {1, {21, 24, 25}},   {2, {237, 231, 197}},
                          {3, {239, 218, 181}}, {4, {204, 147, 80}}, {5, {0, 0, 0}},
                          {6, {0, 0, 0}},       {7, {0, 0, 0}}};
    for (const auto& c : cases) {
        session().setCurrentStage(c.stage);
        const engine::Color3B got = session().getTextColor();
        EXPECT_EQ(got.r, c.colour.r) << "stage " << c.stage;
        EXPECT_EQ(got.g, c.colour.g) << "stage " << c.stage;
        EXPECT_EQ(got.b, c.colour.b) << "stage " << c.stage;
    }
}

TEST_F(SessionTest, PowerupListKeepsOrderAndIsNullOnceCleared) {
    auto& s = session();
    EXPECT_EQ(s.getPowerUpInCurrentSession(), nullptr);
    EXPECT_EQ(s.getNumberOfPowerUpsinCurrentSession(), 0);

    for (int type : {3, 1, 3, 7}) s.addPowerUpInCurrentSession(type);
    // Taken after the last add and read together with the count, since the pointer alone carries
    // no length.
    const int* list = s.getPowerUpInCurrentSession();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<int>(list, list + s.getNumberOfPowerUpsinCurrentSession()),
              (std::vector<int>{3, 1, 3, 7}));

    s.removeAllpowerUps();
    s.removeAllpowerUps();  // clearing an empty list is harmless
    EXPECT_EQ(s.getPowerUpInCurrentSession(), nullptr);
    EXPECT_EQ(s.getNumberOfPowerUpsinCurrentSession(), 0);

    // The list must start again at index 0, with nothing left of 3, 1, 3, 7.
    s.addPowerUpInCurrentSession(1);
    ASSERT_NE(s.getPowerUpInCurrentSession(), nullptr);
    EXPECT_EQ(s.getNumberOfPowerUpsinCurrentSession(), 1);
    EXPECT_EQ(s.getPowerUpInCurrentSession()[0], 1);
}

TEST_F(SessionTest, CreatingTheSessionOpensTheDatabase) {
    const std::string file = h.writablePath() + KXDBController::kFileName;
    // Without this precondition a file left from earlier would make the later check pass.
    ASSERT_FALSE(std::filesystem::exists(file));
    session();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(db().getUserLives(), 5);
}

}  // namespace
