/*
 * Gives the data tests a private directory with both stores in it, and the strings that a first
 * run seeds. The controller and the settings store are shared objects, so setup, restart and
 * teardown drop one and close the other before the writable path changes; the next access then
 * opens files in the new place. A test changes state through these two objects, or goes round them
 * with raw SQL on the database file.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/SettingsStore.h"

namespace quill::testing {

/// Each test gets a fresh writable directory, a closed settings store and no database
/// instance, so the first sharedInstence() behaves like a launch on a new installation.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quill-data-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // dir_ can be taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::logbuffer::setEcho(false);
        restartWith(dir_);
        // Cleared last, so a test that counts log lines sees none from the setup.
        engine::logbuffer::clear();
    }
    void TearDown() override {
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::logbuffer::setEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// What a relaunch does: both stores closed, the next call opens them again.
    void restart() { restartWith(dir_); }
    void restartWith(const std::string& dir) {
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
        engine::FileUtils::getInstance()->setWritablePath(dir);
    }

    static KXDBController& db() { return *KXDBController::sharedInstence(); }
    static engine::SettingsStore& settings() { return *engine::SettingsStore::getInstance(); }
    std::string dbPath() const { return dir_ + "/" + KXDBController::kFileName; }

    /// Column 0 of every row of `sql`, read straight from the file.
    std::vector<std::string> query(const std::string& sql) const {
        std::vector<std::string> out;
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database; a
        // failed open or prepare gives an empty result.
        if (sqlite3_open_v2(dbPath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const auto* t = sqlite3_column_text(st, 0);
                    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(raw);
        return out;
    }
    void execRaw(const std::string& sql) const {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dbPath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(raw);
    }

    std::string dir_;
};

// Fields of a record: type, renew time with two decimals, status.
inline const char* kDefaultPowerups =
    "1,15.00,1;2,15.00,1;3,15.00,1;4,15.00,1;5,10.00,1;6,10.00,1;7,10.00,1";
// Fields of a record: stars, status, WPM, number of levels. The stage is the record's position,
// and only stage 0 starts open.
inline const char* kDefaultStages =
    "0,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12";
// The twelve levels of one stage, each with stars, status and WPM.
inline const char* kDefaultLevels =
    "0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
    "0,0,0.00;0,0,0.00";

}  // namespace quill::testing
