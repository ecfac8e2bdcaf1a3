/*
 * Runs SettingsStore against real SQLite files in a temporary folder: typed reads and writes,
 * durability settings, damaged or vanished files, and a writer killed midway. The store is one
 * shared instance that opens its file on first use, so close() followed by any access is how the
 * tests reread from disk. The log buffer serves as a second witness, showing that trouble was
 * reported or that ordinary use stayed silent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/ScopedFileUtils.h"

namespace engine {
namespace {

using testing_io::TempDir;
namespace fs = std::filesystem;

// Gives each test an empty folder and a closed store. The folder member is declared before the
// file utilities, so it is destroyed after them, and TearDown closes the store before either goes.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The path is set before the close, so the next access opens a file in this test's folder and
    // not the one a previous test used.
    void SetUp() override {
        logbuffer::setEcho(false);
        logbuffer::clear();
        files_->setWritablePath(dir_.path());
        store().close();
    }
    void TearDown() override {
        store().close();
        logbuffer::setEcho(true);
    }
    static SettingsStore& store() { return *SettingsStore::getInstance(); }
    std::string storePath() const { return dir_.file(SettingsStore::kFileName); }
    // Returns bare file names, not paths; callers put the folder in front with dir_.file().
    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            if (e.path().filename().string().starts_with("settings.sqlite.broken-"))
                out.push_back(e.path().filename().string());
        return out;
    }
    TempDir dir_;
    engine::testing::ScopedFileUtils files_;
};

TEST_F(SettingsStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(store().hasKey("music"));
    EXPECT_EQ(store().getIntegerForKey("music", 1), 1);
    EXPECT_EQ(store().getIntegerForKey("music"), 0);
    EXPECT_TRUE(store().getBoolForKey("x", true));
    EXPECT_FLOAT_EQ(store().getFloatForKey("x", 2.5f), 2.5f);
    EXPECT_EQ(store().getStringForKey("x", "dflt"), "dflt");
    // Asking with a default must not store that default.
    EXPECT_TRUE(store().allEntries().empty());
}

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopening) {
    // Quotes, a semicolon, a comment marker and a newline would break any statement built by
    // pasting the text in. It is used as both key and value.
    const std::string tricky = "a'; DROP TABLE settings; --\"\n;,";
    store().setBoolForKey("IS_FIRST_TIME", true);
    store().setIntegerForKey("USER_COINS", -123456);
    store().setFloatForKey("f", 0.25f);
    store().setStringForKey("POWERUP_STATS", "1,0,0;2,1,3;");
    store().setStringForKey(tricky, tricky);
    store().setStringForKey("empty", "");
    store().setIntegerForKey("USER_COINS", 42);  // overwrite keeps one row

    // The first pass reads through the connection that wrote and then closes it, so the second
    // pass reads what the file holds.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same connection" : "after reopening");
        EXPECT_TRUE(store().getBoolForKey("IS_FIRST_TIME"));
        EXPECT_EQ(store().getIntegerForKey("USER_COINS"), 42);
        EXPECT_FLOAT_EQ(store().getFloatForKey("f"), 0.25f);
        EXPECT_EQ(store().getStringForKey("POWERUP_STATS"), "1,0,0;2,1,3;");
        EXPECT_EQ(store().getStringForKey(tricky), tricky);
        EXPECT_TRUE(store().hasKey("empty"));
        EXPECT_EQ(store().getStringForKey("empty", "dflt"), "");
        // Seven writes leave six entries, since USER_COINS was written twice.
        EXPECT_EQ(store().allEntries().size(), 6u);
        store().close();
    }
    store().deleteValueForKey("USER_COINS");
    EXPECT_FALSE(store().hasKey("USER_COINS"));
    EXPECT_EQ(store().getIntegerForKey("USER_COINS", 7), 7);
    EXPECT_TRUE(logbuffer::lines().empty());
}

TEST_F(SettingsStoreTest, OpenFileIsInWalModeWithFullSyncOnEveryConnection) {
    store().setIntegerForKey("USER_COINS", 1);
    // SQLite keeps WAL mode in the file but the synchronous level only per connection, so the
    // second pass would catch a store that sets it just when creating the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first open" : "after reopening");
        EXPECT_EQ(store().readPragma("journal_mode"), "wal");
        EXPECT_EQ(store().readPragma("synchronous"), "2");  // FULL: the log is synced per write
        store().close();
    }
    // WAL is a property of the file itself: another connection sees it too.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close_v2(other);

    EXPECT_EQ(store().readPragma("journal_mode; DROP TABLE settings"), "");
    EXPECT_TRUE(logbuffer::contains("not a pragma name"));
    EXPECT_EQ(store().getIntegerForKey("USER_COINS"), 1);
}

// The deletion itself skips the sync; the store stays fully synced for every other write.
TEST_F(SettingsStoreTest, UnsyncedDeleteLeavesTheStoreSyncedAndWorksInsideATransaction) {
    store().setIntegerForKey("a", 1);
    store().setIntegerForKey("b", 2);
    store().deleteValueForKeyUnsynced("a");
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_EQ(store().readPragma("synchronous"), "2");

    // SQLite does not let the synchronous level change inside an open transaction, so the unsynced
    // delete must also work without switching it, and take effect with the commit.
    store().beginTransaction();
    store().deleteValueForKeyUnsynced("b");
    store().setIntegerForKey("c", 3);
    EXPECT_TRUE(store().commitTransaction());
    EXPECT_EQ(store().readPragma("synchronous"), "2");

    store().close();
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_FALSE(store().hasKey("b"));
    EXPECT_EQ(store().getIntegerForKey("c"), 3);
    EXPECT_TRUE(logbuffer::lines().empty()) << logbuffer::lines()[0];
}

TEST_F(SettingsStoreTest, GettersConvertBetweenStoredTypes) {
    // Numbers are read from the front of the text: " 7x" gives 7 and "2.75" gives the integer 2.
    // Too large a value is clamped, so "99999999999" becomes 2147483647. Text with no leading
    // number gives the caller's default, 99.
    struct Case {
        const char* stored;  // stored as a string
        int asInt;           // default 99
        bool asBool;         // default false
        float asFloat;       // default 99
    } cases[] = {
        {"12", 12, true, 12},     {"-3", -3, true, -3},
        {"2.75", 2, true, 2.75f}, {"0", 0, false, 0},
        {"true", 99, true, 99},   {"false", 99, false, 99},
        {"abc", 99, false, 99},   {"", 99, false, 99},
        {" 7x", 7, true, 7},      {"99999999999", 2147483647, true, 99999999999.0f},
    };
    for (const auto& c : cases) {
        store().setStringForKey("k", c.stored);
        EXPECT_EQ(store().getIntegerForKey("k", 99), c.asInt) << c.stored;
        EXPECT_EQ(store().getBoolForKey("k", false), c.asBool) << c.stored;
        EXPECT_FLOAT_EQ(store().getFloatForKey("k", 99), c.asFloat) << c.stored;
    }

    store().setIntegerForKey("i", 5);
    EXPECT_EQ(store().getStringForKey("i"), "5");
    EXPECT_TRUE(store().getBoolForKey("i"));
    EXPECT_FLOAT_EQ(store().getFloatForKey("i"), 5);
    // A value stored as a bool reads as the integer 1, whereas the string "true" in the table
    // above gives the default: the stored type matters, not just the text.
    store().setBoolForKey("b", true);
    EXPECT_EQ(store().getStringForKey("b"), "true");
    EXPECT_EQ(store().getIntegerForKey("b"), 1);
    store().setFloatForKey("f", 3.5f);
    EXPECT_EQ(store().getStringForKey("f"), "3.5");
    EXPECT_EQ(store().getIntegerForKey("f"), 3);
    EXPECT_EQ(store().allEntries().at("b"), "true");
}

TEST_F(SettingsStoreTest, UnreadableStoreIsSetAsideAndDefaultsAreUsed) {
    // A file that is no database, and a real store whose pages were overwritten.
    std::string garbage(5000, 'x');
    std::string damaged;
    {
        // The long string makes the file big enough to have plenty beyond its first 4096 bytes to
        // damage.
        store().setStringForKey("long", std::string(20000, 'q'));
        store().setIntegerForKey("USER_COINS", 5);
        store().close();
        std::error_code ec;
        // A leftover log could be replayed over the damaged pages and mend them. The error code is
        // ignored because the files may already be gone after the close.
        for (const char* s : {"-wal", "-shm"}) fs::remove(storePath() + s, ec);
        std::ifstream in(storePath(), std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(damaged.size(), 8192u);
        // The first 4096 bytes stay intact, so the file still begins like a real database and the
        // damage shows only further in.
        for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = char(0xA5 ^ i);
    }
    for (const std::string* content : {&garbage, &damaged}) {
        // Clears the file set aside in the previous round, so that exactly one is expected again.
        for (const auto& f : brokenFiles()) fs::remove(dir_.file(f));
        logbuffer::clear();
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the store opens it.
        std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << *content;

        // This first read opens the store and triggers the move. It gives 77 and not the 5 saved
        // earlier, as nothing is salvaged.
        EXPECT_EQ(store().getIntegerForKey("USER_COINS", 77), 77);
        const auto broken = brokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        std::ifstream kept(dir_.file(broken[0]), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), *content);
        EXPECT_TRUE(logbuffer::contains("SettingsStore: unreadable store '" + storePath() +
                                        "' moved to '" + dir_.file(broken[0]) +
                                        "'; starting with defaults"));

        store().setIntegerForKey("USER_COINS", 9);  // the fresh store works and persists
        store().close();
        EXPECT_EQ(store().getIntegerForKey("USER_COINS"), 9);
        store().close();
        fs::remove(storePath() + "-wal");
        fs::remove(storePath() + "-shm");
    }
}

TEST_F(SettingsStoreTest, UnwritableDirectoryFallsBackToMemoryForTheSession) {
    // No directory can be created under /proc, even by root, so opening a file there fails for
    // whichever user runs the test.
    FileUtils::getInstance()->setWritablePath("/proc/quill-no-such-dir");
    store().setIntegerForKey("a", 3);
    EXPECT_EQ(store().getIntegerForKey("a"), 3);
    EXPECT_TRUE(logbuffer::contains("settings last only until the game ends"));
}

// A child writes in a tight loop and is killed at a random moment; every round the store must
// open cleanly and hold one of the values the child wrote, never a torn or lost one.
// The folder removed under the game: SQLite writes on into the removed file without a failure,
// so each write asks whether the file is still there. The writes wait in memory, read back as
// written, and once the folder is back the whole store is written there again.
TEST_F(SettingsStoreTest, WritesWhileTheFolderIsGoneWaitAndReachItOnceItIsBack) {
    store().setIntegerForKey("coins", 500);
    store().setStringForKey("name", "Ann");
    fs::remove_all(dir_.path());

    store().setIntegerForKey("coins", 520);
    store().deleteValueForKey("name");
    EXPECT_TRUE(store().hasUnsavedWrites());
    EXPECT_EQ(store().failedWrite(), SQLITE_READONLY_DBMOVED);
    EXPECT_EQ(store().getIntegerForKey("coins"), 520);
    EXPECT_FALSE(store().hasKey("name"));
    // The listing must match the waiting state as well: the new coins value is in, the deleted
    // name is out.
    EXPECT_EQ(store().allEntries(), (std::map<std::string, std::string>{{"coins", "520"}}));

    fs::create_directory(dir_.path());
    // Bringing the folder back writes nothing by itself; it is the next write that carries the
    // waiting ones along.
    store().setBoolForKey("music", true);
    EXPECT_FALSE(store().hasUnsavedWrites());
    EXPECT_EQ(store().failedWrite(), SQLITE_OK);
    // Closing forces the listing below to come from the new file, which must hold coins from the
    // waiting writes too.
    store().close();
    EXPECT_EQ(store().allEntries(),
              (std::map<std::string, std::string>{{"coins", "520"}, {"music", "true"}}));
}

TEST_F(SettingsStoreTest, KilledWriterLeavesOldOrNewValue) {
    store().setStringForKey("k", "A");
    store().setIntegerForKey("n", 0);
    // An SQLite connection must not be carried across fork(), so the parent closes before each one
    // and the child opens its own.
    store().close();
    std::mt19937 rng(std::random_device{}());
    int lastN = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            // The loop has no exit, so the child never returns into the test framework and ends
            // only by the signal.
            for (int i = 1;; ++i) {
                store().setStringForKey("k", i % 2 ? "B" : "A");
                // Counts on from the last value seen: with lastN at 40 the child writes 41, 42 and
                // so on, so a smaller number later means a lost write.
                store().setIntegerForKey("n", lastN + i);
                // Seven keys rewritten with changing lengths, up to 2999 bytes, keep the file's
                // pages moving while the kill lands.
                store().setStringForKey("blob" + std::to_string(i % 7), std::string(i % 3000, 'z'));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so its file locks are released before the parent
        // opens the store.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string k = store().getStringForKey("k", "missing");
        EXPECT_TRUE(k == "A" || k == "B") << k;
        const int n = store().getIntegerForKey("n", -1);
        // Equal is allowed, because the child may be killed before its first write of the round
        // lands.
        EXPECT_GE(n, lastN);
        lastN = n;
        store().close();
        EXPECT_TRUE(brokenFiles().empty());
    }
    // Without this the test would pass even if every child died before writing anything.
    EXPECT_GT(lastN, 0) << "the writer never got a value in";
    EXPECT_FALSE(logbuffer::contains("SettingsStore"));
}

}  // namespace
}  // namespace engine
