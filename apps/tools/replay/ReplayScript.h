#pragma once

#include <string>
#include <vector>

#include "ScriptLine.h"

namespace replay {

/// A whole script, parsed and checked before anything runs, so a typo on the last line is
/// found without playing the lines before it. Blank lines and lines starting with '#' are
/// skipped. See docs/replay.md for the commands.
class ReplayScript {
public:
    struct Error {
        int line = 0;
        std::string reason;
    };

    /// False with the first malformed line in `error`.
    static bool parse(const std::string& text, ReplayScript& out, Error& error);

    const std::vector<ScriptLine>& getLines() const { return lines_; }
    /// Every command the format knows, in the order the documentation lists them.
    static std::vector<std::string> getCommandNames();

private:
    static bool parseLine(const std::string& text, int number, ScriptLine& out, std::string& error);
    /// Every measure-stop closes a span a measure-start opened, and every span is closed.
    static bool checkSpans(const std::vector<ScriptLine>& lines, Error& error);

    std::vector<ScriptLine> lines_;
};

}  // namespace replay
