#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DataTestFixture.h"
#include "engine/base/Log.h"

// A damaged store is set aside, never deleted, and rebuilt so the game is playable at once;
// what the other store still knows is kept.
namespace quill::testing {
namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, Truncated, RandomBytes, OtherFormat, FailsIntegrity };

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string damaged(const std::string& good, Damage damage) {
    switch (damage) {
        case Damage::Empty:
            return "";
        case Damage::Truncated:
            return good.substr(0, 2048);  // half of the first page
        case Damage::RandomBytes: {
            std::string out(5000, '\0');
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = char((i * 2654435761u) >> 13);
            return out;
        }
        case Damage::OtherFormat:
            return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'x');
        case Damage::FailsIntegrity: {
            // The header stays, so the file still opens as a database; its pages do not.
            std::string out = good;
            for (std::size_t i = 1024; i < out.size(); ++i) out[i] = char(i * 7);
            return out;
        }
    }
    return good;
}

class DamagedStoresTest : public DataTest,
                          public ::testing::WithParamInterface<std::tuple<bool, Damage>> {
protected:
    /// A player some way in: 3 lives, 40 stars in the database; 777 coins and two won levels in
    /// the settings store.
    void playSomeWay() {
        db().updateLives(3);
        db().updateUserStars(40);
        db().updateUserCoins(777);
        db().updateLevelStars(0, 0, 3);
        db().updateLevelStatus(0, 1, 1);
        db().updateLevelStars(0, 1, 2);
        restart();
    }
    std::vector<std::string> setAside(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".broken-", 0) == 0 &&
                file.find("-journal") == std::string::npos &&
                file.find("-wal") == std::string::npos && file.find("-shm") == std::string::npos)
                out.push_back(entry.path().string());
        }
        return out;
    }
};

TEST_P(DamagedStoresTest, IsSetAsideRebuiltAndTheOtherStoresProgressKept) {
    const auto [databaseDamaged, damage] = GetParam();
    playSomeWay();
    const std::string name =
        databaseDamaged ? KXDBController::kFileName : engine::SettingsStore::kFileName;
    const std::string path = dir_ + "/" + name;
    const std::string bad = damaged(readFile(path), damage);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
    engine::logbuffer::clear();

    db();  // the next start
    const auto aside = setAside(name);
    ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept aside";
    EXPECT_EQ(readFile(aside[0]), bad);
    EXPECT_TRUE(engine::logbuffer::contains("moved to")) << "one line says so";

    // Playable at once: the first level is open and a level can be started.
    EXPECT_EQ(db().getLevelStatus(0, 0), 1);
    EXPECT_GE(db().getUserLives(), 1);
    if (databaseDamaged) {
        EXPECT_EQ(db().getUserCoins(), 777) << "the settings store's progress is kept";
        EXPECT_EQ(db().getLevelStars(0, 1), 2);
        EXPECT_EQ(db().getUserStars(), 5) << "total stars counted again from the levels";
        EXPECT_EQ(db().getUserLives(), 5);
    } else {
        EXPECT_EQ(db().getUserLives(), 3) << "the database's totals are kept";
        EXPECT_EQ(db().getUserStars(), 40);
        EXPECT_EQ(db().getStageStatus(1), 1) << "the stage 40 stars opened opens again";
        EXPECT_EQ(db().getUserCoins(), 500);
    }

    // And it stays so: the rebuilt store is used from the next start on.
    restart();
    EXPECT_EQ(setAside(name).size(), 1u);
    EXPECT_EQ(db().getLevelStatus(0, 0), 1);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<bool, Damage>>& info) {
    static const char* kDamage[] = {"Empty", "Truncated", "RandomBytes", "OtherFormat",
                                    "FailsIntegrity"};
    return std::string(std::get<0>(info.param) ? "Database" : "Settings") +
           kDamage[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EachStoreEachDamage, DamagedStoresTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(Damage::Empty, Damage::Truncated, Damage::RandomBytes,
                                         Damage::OtherFormat, Damage::FailsIntegrity)),
    caseName);

}  // namespace
}  // namespace quill::testing
