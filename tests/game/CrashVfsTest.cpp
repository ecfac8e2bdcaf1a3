/*
 * Drives the crash layer's file methods directly, without a database, in a forked child that is
 * killed at a chosen boundary. The child records what it could read in a second file, and the
 * parent then compares that record and the surviving file with what each mode promises.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CrashVfs.h"

namespace {

using quill::testing::CrashVfs;

// A file that can't be opened reads as empty, so a missing result fails the comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file written, synced, written again and cut, then killed at the next write: the program
// saw every change, a kill keeps them all, a power cut only the synced part.
TEST(CrashVfs, PowerLossKeepsOnlyWhatWasSyncedWhileTheProgramSeesEverything) {
    // mkdtemp replaces the X's inside this string, so the paths must be built after it.
    std::string dir = (std::filesystem::temp_directory_path() / "quill-crashvfs-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/file", seenPath = dir + "/seen";
    const struct {
        CrashVfs::Mode mode;
        const char* survives;
    } cases[] = {{CrashVfs::Mode::Kill, "synced-h"}, {CrashVfs::Mode::PowerLoss, "synced"}};
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        std::filesystem::remove(seenPath);
        const auto end = CrashVfs::runInChild(c.mode, 5, [&] {
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
            int flags = 0;
            // Returning early lets the child exit normally, so the parent's check for a kill
            // fails.
            if (vfs->xOpen(vfs, path.c_str(), file,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB,
                           &flags) != SQLITE_OK)
                return;
            const auto& io = *file->pMethods;
            io.xWrite(file, "synced", 6, 0);     // boundary 1
            io.xSync(file, SQLITE_SYNC_NORMAL);  // 2
            io.xWrite(file, "-held", 5, 6);      // 3
            char all[12] = {};
            sqlite3_int64 size = 0;
            io.xFileSize(file, &size);
            std::string seen = std::to_string(size) + ":";
            if (io.xRead(file, all, 11, 0) == SQLITE_OK) seen += std::string(all, 11);
            // Cuts the 11 bytes to 8, leaving "synced-h".
            io.xTruncate(file, 8);  // 4
            io.xFileSize(file, &size);
            std::memset(all, 0, sizeof all);
            seen += "|" + std::to_string(size) + ":";
            // Ten bytes are asked for and eight exist: the read reports a short read and zeroes
            // the rest, which ends the string appended here.
            if (io.xRead(file, all, 10, 0) == SQLITE_IOERR_SHORT_READ) seen += all;
            // Written past SQLite, so it is no boundary and is not held back; the temporary stream
            // closes before the kill.
            std::ofstream(seenPath) << seen;
            io.xWrite(file, "!", 1, 8);  // 5: killed before it
        });
        EXPECT_TRUE(end.killed);
        EXPECT_EQ(readAll(seenPath), "11:synced-held|8:synced-h") << "reads see held writes";
        EXPECT_EQ(readAll(path), c.survives);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
