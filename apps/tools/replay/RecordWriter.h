#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace replay {

/// Keeps text files in the output folder up to date with growing records (the log, the sounds
/// played, the host calls): each flush appends the lines added since the last one, so the files
/// hold everything up to the line that was running even when the game crashes.
class RecordWriter {
public:
    using Source = std::function<std::vector<std::string>()>;

    explicit RecordWriter(std::string outDir) : outDir_(std::move(outDir)) {}

    /// Starts OUTDIR/fileName empty; a name already added is ignored. False when the file
    /// cannot be created.
    bool add(const std::string& fileName, Source source);
    bool has(const std::string& fileName) const;
    void flush();

private:
    struct File {
        std::string name;
        Source source;
        std::size_t written = 0;
        std::unique_ptr<std::ofstream> out;
    };

    std::string outDir_;
    std::vector<File> files_;
};

}  // namespace replay
