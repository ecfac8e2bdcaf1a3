/*
 * Copies growing in-memory records to files by remembering, for each file, how many lines are
 * already written.
 */
#include "RecordWriter.h"

#include <algorithm>

namespace replay {

bool RecordWriter::add(const std::string& fileName, Source source) {
    if (has(fileName)) return true;
    auto out = std::make_unique<std::ofstream>(outDir_ + "/" + fileName, std::ios::trunc);
    if (!*out) return false;
    files_.push_back({fileName, std::move(source), 0, std::move(out)});
    return true;
}

bool RecordWriter::has(const std::string& fileName) const {
    return std::any_of(files_.begin(), files_.end(),
                       [&](const File& f) { return f.name == fileName; });
}

void RecordWriter::flush() {
    for (auto& file : files_) {
        // With 5 lines written, a source that now gives 8 appends the last 3; one that gives 2
        // resets the count and appends both.
        const auto lines = file.source();
        // A record that was cleared starts over; what it held before is in the file already.
        if (lines.size() < file.written) file.written = 0;
        for (std::size_t i = file.written; i < lines.size(); ++i) *file.out << lines[i] << '\n';
        file.written = lines.size();
        // Without this, lines could stay in the stream's buffer and be lost in a crash.
        file.out->flush();
    }
}

}  // namespace replay
