#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

/// Persisted key/value settings (bool, int, float, string), stored in an SQLite file in the
/// writable directory. Every write is one durable transaction: a crash at any moment leaves
/// the old value or the new one; writes that belong together are grouped with
/// beginTransaction/commitTransaction. An unreadable store (an empty file too, or one that fails
/// its integrity check) is set aside and the game starts fresh; a store that cannot be written
/// (busy, full, read-only) is never taken for one.
class SettingsStore {
public:
    static SettingsStore* getInstance();
    ~SettingsStore();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    /// Deletes `key` without waiting for the disk: the next synced write (or closing the
    /// store) carries the deletion there, and a power cut before that brings the key back,
    /// never a damaged file. For keys whose return is harmless. Inside a transaction it is
    /// one of its writes, synced with the commit.
    void deleteValueForKeyUnsynced(const std::string& key);
    /// Every key with its value as text, sorted by key (the replay tool's settings dump).
    std::map<std::string, std::string> allEntries();

    /// Makes the writes up to the matching commitTransaction one transaction: after a crash
    /// they are all there or none is, and reads in between see them. Calls nest; only the
    /// outermost commit writes.
    void beginTransaction();
    /// False (with a log line) when the writes could not be kept: none of them reached the
    /// file, and they wait in memory (see hasUnsavedWrites).
    bool commitTransaction();

    /// Writes that a failed commit or write could not keep (a full disk, the file gone from its
    /// folder) wait in memory: reads see them, and the next transaction, or write outside one,
    /// writes them again first. A file removed under the game, found by each commit, is
    /// written again whole from the open connection once its folder is back. close() tries
    /// them once more; what still fails then is lost with the run.
    bool hasUnsavedWrites() const;
    /// Tries them now, outside a transaction; true once none waits.
    bool saveUnsavedWrites();

    /// SQLite's code for the last write or commit that could not be kept, SQLITE_OK (0) once
    /// one is; while the store plays on a copy in memory, the failure that put it there.
    int failedWrite() const;
    /// False while the store plays on a copy in memory: a file it could not open to write
    /// (busy beyond the wait, full, read-only, gone) is left exactly as it was, the game plays
    /// on with what it held, and nothing reaches the disk until close().
    bool savesToFile();
    /// Goes on with a copy in memory from now on, the file left as it is, for a run whose other
    /// store cannot save, so that neither does. `code` is why, as failedWrite() gives it.
    void keepInMemory(int code);

    /// What SQLite answers to `PRAGMA name` on the store's own connection ("wal" for
    /// journal_mode, "2" for synchronous = FULL), so tests and diagnostics can read back how
    /// durable the open file is. "" for a name that is not a plain word, or no answer.
    std::string readPragma(const std::string& name);

    /// Closes the file; the next call opens the store in the current writable directory.
    /// Tests use it to simulate a restart or to move to a fresh directory.
    void close();

    /// File name of the store inside the writable directory.
    static constexpr const char* kFileName = "settings.sqlite";

private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
