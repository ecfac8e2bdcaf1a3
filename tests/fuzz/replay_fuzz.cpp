// libFuzzer target for the replay script parser. Any text parses or is refused with the line
// and a reason; parsed lines name known commands in file order. Each line that splits into
// words splits the same way again once the words are quoted back, and the number readers
// agree with each other. Waits and clock steps that parse stay within their bounds (a day, a
// century), so running a script cannot overflow the clocks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReplayScript.h"
#include "ScriptTokenizer.h"
#include "ScriptValue.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

void checkWords(const std::string& line) {
    std::vector<std::string> words, again;
    std::string error;
    if (!replay::ScriptTokenizer::split(line, words, error)) {
        check(!error.empty());
        return;
    }
    std::string rebuilt;
    for (const auto& w : words) rebuilt += quoted(w) + ' ';
    check(replay::ScriptTokenizer::split(rebuilt, again, error) && again == words);
    for (const auto& w : words) {
        const auto real = replay::ScriptValue::real(w);
        if (real) check(std::isfinite(*real));
        if (const auto whole = replay::ScriptValue::integer(w))
            check(real && *real == static_cast<double>(*whole));
        if (replay::ScriptValue::isPlainFileName(w)) {
            const std::string file = replay::ScriptValue::withExtension(w, ".png");
            check(replay::ScriptValue::isPlainFileName(file) && file.ends_with(".png"));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    replay::ReplayScript script;
    replay::ReplayScript::Error error;
    if (replay::ReplayScript::parse(text, script, error)) {
        const auto names = replay::ReplayScript::getCommandNames();
        int last = 0;
        for (const auto& line : script.getLines()) {
            check(line.number > last);
            last = line.number;
            bool known = false;
            for (const auto& n : names) known = known || n == line.command;
            check(known);
            if (line.command == "wait") {
                const auto seconds = replay::ScriptValue::real(line.args.at(0));
                check(seconds && *seconds >= 0 && *seconds <= 86400);
            } else if (line.command == "clock") {
                const auto seconds = replay::ScriptValue::integer(line.args.at(0));
                check(seconds && *seconds >= 0 && *seconds <= 3155760000LL);
            }
        }
    } else {
        check(error.line >= 1 && !error.reason.empty());
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        checkWords(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
