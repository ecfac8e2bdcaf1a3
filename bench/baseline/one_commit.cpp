// The floor of a level end's disk syncs: COMMITS durable transactions of one small row each on a
// fresh SQLite file kept as the settings store keeps its own (WAL journal, synchronous=FULL).
// scripts/bench.sh counts the syncs of `one_commit DIR 1` less those of `one_commit DIR 0`
// under strace, which is what one commit costs the disk.
//
//     one_commit DIR COMMITS
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "one_commit: %s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: one_commit DIR COMMITS\n", stderr);
        return 2;
    }
    const std::filesystem::path file = std::filesystem::path(argv[1]) / "one_commit.sqlite";
    const int commits = std::atoi(argv[2]);
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix, ignored);

    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "one_commit: cannot open %s\n", file.c_str());
        return 1;
    }
    bool ok = run(db, "PRAGMA journal_mode=WAL") && run(db, "PRAGMA synchronous=FULL") &&
              run(db, "CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT)");
    for (int i = 0; ok && i < commits; ++i)
        ok = run(db, "BEGIN") && run(db, "INSERT OR REPLACE INTO t VALUES ('key', 'value')") &&
             run(db, "COMMIT");
    sqlite3_close(db);
    return ok ? 0 : 1;
}
