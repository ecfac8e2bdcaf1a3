#pragma once

#include <string>
#include <vector>

namespace replay {

/// One command of a script with the words after it, already checked against its signature.
struct ScriptLine {
    int number = 0;  // 1-based line in the script file
    std::string command;
    std::vector<std::string> args;
};

}  // namespace replay
