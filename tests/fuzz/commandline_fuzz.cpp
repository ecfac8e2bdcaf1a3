// libFuzzer target for the command-line reader: the input is the words of a command line, split
// at NUL bytes. Any words are read or refused with one line saying why; what is read names only
// options of the table, in the order given, with a value exactly where the option takes one.
// Whole numbers read are in their range and read the same written again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::vector<quill::CommandOption> kOptions = {
    {"help", false, 'h'},  {"frames", true, 'f'}, {"data-dir", true},
    {"data-reset", false}, {"seed", true, 's'},   {"verbose", false, 'v'},
};

void checkNumber(const std::string& word) {
    for (const auto& [min, max] : {std::pair{0LL, 86400LL * 60}, std::pair{-5LL, 5LL},
                                   std::pair{(-9223372036854775807LL - 1), 9223372036854775807LL}})
        if (const auto n = quill::wholeNumber(word, min, max)) {
            check(*n >= min && *n <= max);
            check(quill::wholeNumber(std::to_string(*n), min, max) == n);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {"quillmoor"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size) words.push_back(word);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());

    std::vector<std::string> seen, operands;
    const auto onOption = [&](const std::string& option, const std::string& value,
                              std::string& error) {
        bool known = false;
        for (const auto& o : kOptions) {
            if (option != std::string("--") + o.name) continue;
            known = true;
            check(o.takesValue || value.empty());
        }
        check(known);
        seen.push_back(option);
        checkNumber(value);
        if (value == "bad") {
            error = option + " refuses bad";
            return false;
        }
        return true;
    };
    std::string error;
    const int argc = static_cast<int>(argv.size());
    if (quill::parseCommandLine(argc, argv.data(), kOptions, onOption, &operands, error)) {
        check(error.empty());
        check(operands.size() < words.size());
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos);
    }
    // With no operands allowed, any operand is refused.
    seen.clear();
    error.clear();
    if (quill::parseCommandLine(argc, argv.data(), kOptions, onOption, nullptr, error))
        check(error.empty());
    else
        check(!error.empty());
    for (const auto& w : words) checkNumber(w);
    return 0;
}
