/*
 * Turns a script's text into checked lines, driven by one table that gives each command its
 * argument kinds and usage text. Parsing goes line by line: the line is split into words, the
 * first word picks a table row, and each later word is checked by the kind at its position. Once
 * every line has passed, a second walk pairs measure-start with measure-stop. The first problem
 * found ends the parse with its line number and reason. Arguments stay text here, since the checks
 * convert a word only to judge it.
 */
#include "ReplayScript.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "ScriptTokenizer.h"
#include "ScriptValue.h"

namespace replay {

namespace {

// What each word after a command must be.
enum class Arg {
    Seconds,   // real >= 0
    Forward,   // "+N": whole seconds >= 0, the sign optional
    Coord,     // real
    Text,      // any word, quoted or not
    Ordinal,   // integer >= 1
    FileName,  // plain file name
    DumpName,  // plain file name that is not one of the record files
    Integer,
    KeyName,   // a key's name (ScriptValue::keyCode)
    HostMode,  // one of the sandbox host's modes
    OnOff,     // "on" or "off"
};

// These four words are also spelled out in the host-mode usage text and in checkArg's message, so
// a change here has to be made in all three places.
constexpr const char* kHostModes[] = {"never-answers", "answers", "purchases-fail",
                                      "purchases-succeed"};

// Arguments are matched by position, the required kinds first and then the optional ones. Unless
// `rest` is set, a word beyond both lists makes the line malformed.
struct Signature {
    const char* name;
    std::vector<Arg> required;
    std::vector<Arg> optional;
    const char* usage;
    bool rest = false;  // any number of words may follow; the game's hook checks them
};

// The table is built on the first call and lives until the program ends, so the pointers
// findSignature hands out stay valid. Row order is visible outside, because getCommandNames
// returns the names in this order.
const std::vector<Signature>& signatures() {
    using A = Arg;
    static const std::vector<Signature> table = {
        {"wait", {A::Seconds}, {}, "wait SECONDS"},
        {"clock", {A::Forward}, {}, "clock +SECONDS"},
        {"background", {}, {}, "background"},
        {"foreground", {}, {}, "foreground"},
        {"focus-lost", {}, {}, "focus-lost"},
        {"tap", {A::Coord, A::Coord}, {}, "tap X Y"},
        {"swipe", {A::Coord, A::Coord, A::Coord, A::Coord}, {}, "swipe X1 Y1 X2 Y2"},
        {"tap-frame", {A::Text}, {A::Ordinal}, "tap-frame \"NAME\" [K]"},
        {"tap-label", {A::Text}, {A::Ordinal}, "tap-label \"TEXT\" [K]"},
        {"text", {A::Text}, {}, "text \"STRING\""},
        {"backspace", {}, {}, "backspace"},
        {"key", {A::KeyName}, {}, "key NAME"},
        {"shot", {A::FileName}, {}, "shot NAME"},
        {"tree", {A::DumpName}, {}, "tree NAME"},
        {"settings", {A::FileName}, {}, "settings NAME"},
        {"expect-scene", {A::Text}, {}, "expect-scene CLASS"},
        {"expect-label", {A::Text}, {}, "expect-label \"TEXT\""},
        {"expect-no-label", {A::Text}, {}, "expect-no-label \"TEXT\""},
        {"expect-frame", {A::Text}, {}, "expect-frame \"NAME\""},
        {"expect-no-frame", {A::Text}, {}, "expect-no-frame \"NAME\""},
        {"expect-node", {A::Text}, {}, "expect-node \"NAME\""},
        {"expect-no-node", {A::Text}, {}, "expect-no-node \"NAME\""},
        {"expect-setting", {A::Text, A::Text}, {}, "expect-setting KEY VALUE"},
        {"goto", {A::Text}, {}, "goto CLASS"},
        {"set-stage", {A::Integer}, {}, "set-stage STAGE"},
        {"set-level", {A::Integer}, {}, "set-level LEVEL"},
        {"set-stars", {A::Integer, A::Integer, A::Integer}, {}, "set-stars STAGE LEVEL STARS"},
        {"loadout", {}, {}, "loadout"},
        {"coach", {A::OnOff}, {}, "coach on|off"},
        {"ask", {A::Text}, {}, "ask REQUEST [ARGS...]", true},
        {"host", {A::Text}, {}, "host METHOD [ARGS...]", true},
        {"host-mode",
         {A::HostMode},
         {},
         "host-mode never-answers|answers|purchases-fail|purchases-succeed"},
        {"expect-host", {A::Text}, {}, "expect-host \"TEXT\""},
        {"measure-start", {A::FileName}, {}, "measure-start NAME"},
        {"measure-stop", {A::FileName}, {}, "measure-stop NAME"},
    };
    return table;
}

// The match is exact and case-sensitive, and the first row wins, so a second row with the same
// name would never be reached.
const Signature* findSignature(const std::string& name) {
    for (const auto& s : signatures())
        if (name == s.name) return &s;
    return nullptr;
}

// Bounds that keep frame counts and the wall clock far from overflowing: a day of frames, a
// century of wall clock.
constexpr double kMostWaitSeconds = 86400;
// 36525 days of 86400 seconds, which does not fit in 32 bits; hence the long long.
constexpr long long kMostClockSeconds = 3155760000;

// "" when `word` fits `kind`, else what it should have been.
std::string checkArg(Arg kind, const std::string& word) {
    switch (kind) {
        case Arg::Seconds: {
            const auto v = ScriptValue::real(word);
            return v && *v >= 0 && *v <= kMostWaitSeconds
                       ? ""
                       : "a number of seconds (0 to 86400, a day)";
        }
        case Arg::Forward: {
            const auto v = ScriptValue::integer(word);
            // The sign is tested on the text because \"-0\" reads as 0 and would pass the range
            // test. `v` comes first, so word[0] is looked at only when the word held digits. Both
            // \"+60\" and \"60\" pass.
            return v && *v >= 0 && *v <= kMostClockSeconds && word[0] != '-'
                       ? ""
                       : "whole seconds written +N (at most 3155760000, a century)";
        }
        case Arg::Coord:
            return ScriptValue::real(word) ? "" : "a number";
        case Arg::Text:
            return "";
        case Arg::Ordinal: {
            const auto v = ScriptValue::integer(word);
            return v && *v >= 1 ? "" : "a count from 1";
        }
        case Arg::FileName:
            return ScriptValue::isPlainFileName(word)
                       ? ""
                       : "a plain file name (letters, digits, - _ .)";
        case Arg::DumpName: {
            // The extension is added before comparing, so \"log\" and \"log.txt\" are both
            // refused. Other words go on to the ordinary file name check in their original form.
            const auto file = ScriptValue::withExtension(word, ".txt");
            if (file == "log.txt" || file == "sounds.txt" || file == "platform.txt" ||
                file == "host.txt")
                return "a name other than log, sounds, platform and host (their .txt files are "
                       "records)";
            return checkArg(Arg::FileName, word);
        }
        case Arg::Integer:
            return ScriptValue::integer(word) ? "" : "a whole number";
        case Arg::KeyName:
            return ScriptValue::keyCode(word) ? "" : "a key name: " + ScriptValue::keyNames();
        case Arg::HostMode:
            for (const char* mode : kHostModes)
                if (word == mode) return "";
            return "never-answers, answers, purchases-fail or purchases-succeed";
        case Arg::OnOff:
            return word == "on" || word == "off" ? "" : "on or off";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new Arg lacks a case.
    return "a known kind of word";
}

// '\\r' counts as blank so that an empty line in a file with CRLF endings is skipped too. A '#'
// counts only as the first character after any indentation.
bool isSkipped(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

bool ReplayScript::parse(const std::string& text, ReplayScript& out, Error& error) {
    out.lines_.clear();
    std::istringstream in(text);
    std::string line;
    // The number goes up for skipped lines as well, so it matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (isSkipped(line)) continue;
        ScriptLine parsed;
        if (!parseLine(line, number, parsed, error.reason)) {
            error.line = number;
            return false;
        }
        out.lines_.push_back(std::move(parsed));
    }
    // Spans are checked only after every line has parsed, so a malformed line near the end is
    // reported ahead of an unbalanced span above it. On any failure `out` may hold lines already,
    // so use it only after true.
    return checkSpans(out.lines_, error);
}

// Spans are told apart by name: different names may overlap or nest, and a name may be used again
// once it has been stopped.
bool ReplayScript::checkSpans(const std::vector<ScriptLine>& lines, Error& error) {
    std::map<std::string, int> open;  // name -> the line that opened it
    for (const auto& line : lines) {
        const bool starts = line.command == "measure-start";
        if (!starts && line.command != "measure-stop") continue;
        // parseLine has already required one argument of both commands, so at(0) finds it.
        const std::string& name = line.args.at(0);
        const auto it = open.find(name);
        if (starts && it != open.end()) {
            error = {line.number, "measure-start " + name + " is already open since line " +
                                      std::to_string(it->second)};
            return false;
        }
        if (!starts && it == open.end()) {
            error = {line.number, "measure-stop " + name + " has no measure-start before it"};
            return false;
        }
        if (starts)
            open.emplace(name, line.number);
        else
            open.erase(it);
    }
    if (open.empty()) return true;
    const auto first = std::min_element(open.begin(), open.end(),
                                        [](auto& a, auto& b) { return a.second < b.second; });
    error = {first->second, "measure-start " + first->first + " is never stopped"};
    return false;
}

bool ReplayScript::parseLine(const std::string& text, int number, ScriptLine& out,
                             std::string& error) {
    std::vector<std::string> words;
    if (!ScriptTokenizer::split(text, words, error)) return false;
    // parse has skipped blank lines before this call, so there is a first word to look up.
    const Signature* sig = findSignature(words.front());
    if (!sig) {
        error = "unknown command '" + words.front() + "'";
        return false;
    }
    const std::size_t given = words.size() - 1;
    const std::size_t least = sig->required.size();
    // The count is settled before any word is checked, so the loop below can index words[i + 1]
    // freely. For example, \"swipe 1 2 3\" gives 3 where 4 are required and gets the usage text.
    if (given < least || (!sig->rest && given > least + sig->optional.size())) {
        error = "wrong number of arguments; usage: " + std::string(sig->usage);
        return false;
    }
    for (std::size_t i = 0; i < given; ++i) {
        if (i >= least + sig->optional.size()) break;  // the rest is the hook's to check
        // For tap-frame \"A\" 0, `least` is 1, so word 0 is checked as Text and word 1 as
        // optional[0], an Ordinal. The 0 fails, and the message calls it argument 2 because people
        // count from 1.
        const Arg kind = i < least ? sig->required[i] : sig->optional[i - least];
        if (const auto want = checkArg(kind, words[i + 1]); !want.empty()) {
            error = "argument " + std::to_string(i + 1) + " of " + sig->name + " ('" +
                    words[i + 1] + "') should be " + want + "; usage: " + sig->usage;
            return false;
        }
    }
    // `out` is filled only once every check has passed.
    out.number = number;
    out.command = words.front();
    out.args.assign(words.begin() + 1, words.end());
    return true;
}

std::vector<std::string> ReplayScript::getCommandNames() {
    std::vector<std::string> names;
    for (const auto& s : signatures()) names.emplace_back(s.name);
    return names;
}

}  // namespace replay
