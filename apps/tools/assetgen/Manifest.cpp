/*
 * Reads the line-based text that lists the pictures, fonts and sounds of a pack. load() hands the
 * file's text to parse(), which splits it into words line by line and feeds them to a Parser. The
 * parser remembers the open section, so a line's meaning depends on the last header before it, and
 * picture and atlas names containing %d are multiplied by stage while reading. finish() has to run
 * after the last line, because an atlas can be judged complete only then.
 */
#include "Manifest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

constexpr int kStageCount = 7;

// Plain text replacement, not printf formatting: the first %d alone is replaced, and a name
// without one comes back unchanged. "bg_%d" at stage 3 gives "bg_3".
std::string stageName(const std::string& pattern, int stage) {
    std::string out = pattern;
    auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(stage));
    return out;
}

bool hasStage(const std::string& name) {
    return name.find("%d") != std::string::npos;
}

// "A-B" or "A"; the whole stage range when absent.
bool parseRange(const std::string& text, int& first, int& last) {
    first = 1;
    last = kStageCount;
    if (text.empty()) return true;
    // "2-4" fills both ends, while "3" matches one number here and falls through to the next test,
    // giving 3 to 3. A reversed range such as "4-2" is refused.
    if (std::sscanf(text.c_str(), "%d-%d", &first, &last) == 2) return first <= last;
    if (std::sscanf(text.c_str(), "%d", &first) == 1) {
        last = first;
        return true;
    }
    return false;
}

enum class Section { None, Atlas, Single, Images, Fonts, Sounds };

class Parser {
public:
    explicit Parser(Manifest& out) : out_(out) {}

    bool line(const std::vector<std::string>& words, std::string& error) {
        const std::string& head = words[0];
        // Headers are tested before the section, so their words are reserved: an item cannot be
        // named "fonts", for example. `words` must not be empty; parse() skips blank lines before
        // calling.
        if (head == "atlas" || head == "single") return openAtlas(words, error);
        if (head == "images") return open(Section::Images, words, error);
        if (head == "fonts") return open(Section::Fonts, words, error);
        if (head == "sounds") return open(Section::Sounds, words, error);
        switch (section_) {
            case Section::Fonts:
                return font(words, error);
            case Section::Sounds:
                return sound(words, error);
            case Section::None:
                error = "item outside any section";
                return false;
            default:
                return picture(words, error);
        }
    }

    bool finish(std::string& error) {
        for (const auto& atlas : out_.atlases) {
            // A plain `single` holding a %d picture collects seven frames by default and fails
            // here. With %d in its own name too, each of the seven atlases gets just its own stage
            // and passes.
            if (atlas.frames.empty() || (atlas.single && atlas.frames.size() != 1)) {
                error = "atlas " + atlas.name + " needs " + (atlas.single ? "one frame" : "frames");
                return false;
            }
        }
        return true;
    }

private:
    bool open(Section section, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1) {
            error = "'" + words[0] + "' takes no arguments";
            return false;
        }
        section_ = section;
        return true;
    }

    bool openAtlas(const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 2) {
            error = "'" + words[0] + "' needs a name";
            return false;
        }
        section_ = words[0] == "single" ? Section::Single : Section::Atlas;
        firstAtlas_ = out_.atlases.size();
        const bool perStage = hasStage(words[1]);
        for (int s = 1; s <= (perStage ? kStageCount : 1); ++s) {
            Atlas atlas;
            atlas.name = perStage ? stageName(words[1], s) : words[1];
            atlas.single = section_ == Section::Single;
            out_.atlases.push_back(atlas);
            // Runs parallel to out_.atlases, with 0 for an atlas not tied to a stage. Both must
            // grow together, as picture() uses one index for the two.
            atlasStages_.push_back(perStage ? s : 0);
        }
        return true;
    }

    bool picture(const std::vector<std::string>& words, std::string& error) {
        Entry entry;
        if (words.size() < 3 ||
            std::sscanf(words[1].c_str(), "%dx%d", &entry.width, &entry.height) != 2 ||
            entry.width <= 0 || entry.height <= 0) {
            error = "expected NAME WxH KIND";
            return false;
        }
        entry.name = words[0];
        entry.kind = words[2];
        for (size_t i = 3; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            if (eq == std::string::npos) {
                error = "expected key=value, got '" + words[i] + "'";
                return false;
            }
            // Splitting at the first '=' leaves later ones in the value, and a repeated key keeps
            // its last value.
            entry.params[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        int first = 0, last = 0;
        if (!parseRange(entry.param("stages"), first, last)) {
            error = "bad stages range";
            return false;
        }
        if (section_ == Section::Images) {
            expand(entry, first, last, 0, out_.images);
            return true;
        }
        // One picture line is offered to each atlas the latest header opened, seven for a
        // per-stage name; expand() decides which of them take it.
        for (size_t a = firstAtlas_; a < out_.atlases.size(); ++a) {
            expand(entry, first, last, atlasStages_[a], out_.atlases[a].frames);
        }
        return true;
    }

    // A "%d" picture becomes one picture per stage: all stages in range, or just the atlas's
    // own stage inside a per-stage atlas. A plain name stays one unthemed picture even in a
    // per-stage atlas: the game's frame cache keeps one frame per name, from whichever atlas
    // it read last, so every atlas must hold the same picture under that name.
    static void expand(const Entry& entry, int first, int last, int atlasStage,
                       std::vector<Entry>& into) {
        if (!hasStage(entry.name)) {
            into.push_back(entry);
            return;
        }
        for (int s = first; s <= last; ++s) {
            if (atlasStage != 0 && s != atlasStage) continue;
            Entry e = entry;
            e.name = stageName(entry.name, s);
            e.stage = s;
            into.push_back(e);
        }
    }

    bool font(const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 3) {
            error = "expected NAME SOURCE LICENCE";
            return false;
        }
        out_.fonts.push_back({words[0], words[1], words[2]});
        return true;
    }

    bool sound(const std::vector<std::string>& words, std::string& error) {
        if (words.size() < 2) {
            error = "expected NAME RECIPE";
            return false;
        }
        Sound sound{words[0], words[1], {}};
        for (size_t i = 2; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            if (eq == std::string::npos) {
                error = "expected key=value, got '" + words[i] + "'";
                return false;
            }
            sound.params[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        out_.sounds.push_back(sound);
        return true;
    }

    Manifest& out_;
    Section section_ = Section::None;
    size_t firstAtlas_ = 0;
    std::vector<int> atlasStages_;
};

}  // namespace

std::string Entry::param(const std::string& key, const std::string& fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

int Entry::intParam(const std::string& key, int fallback) const {
    auto it = params.find(key);
    // The fallback stands in for a missing key; a value that does not start with a number comes
    // out of atoi as 0.
    return it == params.end() ? fallback : std::atoi(it->second.c_str());
}

std::vector<std::string> splitManifestLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes may open inside a word: text="two words" becomes the single word text=two
            // words. Setting `inWord` makes "" count as an empty word instead of vanishing.
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == '#' && !inWord) {
            // A # opens a comment just at the start of a word, so a#b stays whole.
            break;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool Manifest::parse(const std::string& text, Manifest& out, std::string& error) {
    // `out` is emptied first, so nothing from an earlier parse survives. After a failure it holds
    // the items read so far and is not a complete manifest.
    out = Manifest{};
    Parser parser(out);
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto words = splitManifestLine(line);
        if (words.empty()) continue;
        if (!parser.line(words, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return parser.finish(error);
}

bool Manifest::load(const std::string& path, Manifest& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), out, error);
}

}  // namespace assetgen
