#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace quill {

/// One SQLite connection with the few calls the database controller needs. When there is no
/// usable connection every call fails with the reason kept from the moment it was lost, so the
/// controller's failure logging works the same whether the file is missing, locked or damaged.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// SQLite's result code; on failure the connection is released and the reason kept. A file
    /// another connection holds is waited for up to engine::store::kOpenBusyWaitMs a statement
    /// until waitForLocks says otherwise.
    int open(const std::string& path, bool create);
    /// A copy in memory of the file's content (an empty database when it cannot be read); the
    /// file is never written.
    int openCopyInMemory(const std::string& path);
    void waitForLocks(int limitMs);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    /// The open file was removed or moved away from its path since it was opened (its folder
    /// deleted or renamed): SQLite writes on into it, and nothing it commits lasts.
    bool hasMoved();
    /// Writes the whole database to a new file at `path` (engine::store::writeCopy), outside a
    /// transaction; SQLite's code.
    int writeCopyTo(const std::string& path);

    /// Runs statements that return no rows; SQLite's result code.
    int exec(const std::string& sql);
    /// Prepares `sql`, binds `texts` to its parameters 1..n as text and steps it once.
    int execWithTexts(const std::string& sql, const std::vector<std::string>& texts);

    /// Column 0 of the last row `sql` returns; `value` keeps what was read so far on failure.
    struct IntRead {
        int value = 0;
        bool ok = true;
    };
    IntRead readLastInt(const std::string& sql);
    /// Column 0 of the first row as text ("" when there is none or on failure).
    std::string readText(const std::string& sql);
    /// Every row `sql` returns, each column as text (NULL as ""), with `texts` bound to its
    /// parameters 1..n; `ok` is false when the statement failed, with the rows read so far.
    struct Rows {
        std::vector<std::vector<std::string>> rows;
        bool ok = true;
    };
    Rows readRows(const std::string& sql, const std::vector<std::string>& texts = {});

    /// SQLite's (extended) result code of the last call: the reason a read that gave nothing
    /// failed, or SQLITE_OK.
    int lastResult() const { return lastRc_; }
    /// Text of the most recent failure (SQLite's message, or why there is no connection).
    std::string errorMessage() const;
    /// Gives the connection up; later calls fail with `code` and `message`.
    void giveUp(int code, const std::string& message);

private:
    int fail(int code);
    int note(int rc);

    sqlite3* db_ = nullptr;
    int lostCode_ = 0;
    int lastRc_ = 0;
    std::string lostMessage_ = "no database connection";
};

}  // namespace quill
