/*
 * Turns the sandbox state and the cloud copy into lines of tab-separated text and back. Each text
 * opens with a header line that its reader compares whole, so any other first line is refused at
 * once. Both readers write into the caller's object as they go and stop at the first line that
 * does not fit, so after false it may be half filled. The state's reader adds to the lists it is
 * given and so needs an empty State. When it refuses a text, salvageOrder can still draw the order
 * number from it.
 */
#include "host/SandboxState.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

namespace quill::sandbox {

namespace {

constexpr const char* kHeader = "quillmoor-sandbox 1";
constexpr const char* kCloudHeader = "quillmoor-cloud 1";

// Keeps empty fields: "a", tab, tab, "b" gives three, and an empty line gives one empty field, so
// f[0] exists for any input.
Items fields(const std::string& line) {
    Items out;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

std::optional<long long> number(const std::string& text, long long most) {
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // strtoll reads an empty text as 0 with `end` on the terminator, hence the separate test.
    // "12x" leaves `end` on the x and is refused. A value too big for long long comes back as the
    // type's maximum, which is above both limits used here.
    if (text.empty() || *end != '\0' || n < 0 || n > most) return std::nullopt;
    return n;
}

}  // namespace

State seeded() {
    State s;
    for (Friend f : {Friend{"sb-1", "Renée Fontaine", 1840}, Friend{"sb-2", "Jürgen Weiß", 2310},
                     Friend{"sb-3", "Inès Côté", 1975}, Friend{"sb-4", "Søren Ødegård", 1420},
                     Friend{"sb-5", "Mika \xF0\x9F\xA6\x8A Tanaka", 2050}})
        s.addFriend(std::move(f));
    // These ids must be among the friends above: namesOf dereferences what find returns, and parse
    // refuses a state that names anyone else.
    s.requests = {"sb-2", "sb-4"};
    s.lives = {"sb-1"};
    return s;
}

// Fields are written as they are, so an id or name must hold no tab or line break. The first
// seeded friend becomes "friend", "sb-1", "1840" and the name, with a tab between each.
std::string serialize(const State& s) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& f : s.friends)
        out += "friend\t" + f.id + "\t" + std::to_string(f.best) + "\t" + f.name + "\n";
    for (const auto& id : s.requests) out += "request\t" + id + "\n";
    for (const auto& id : s.lives) out += "life\t" + id + "\n";
    out += "order\t" + std::to_string(s.lastOrder) + "\n";
    for (const auto& id : s.used) out += "used\t" + id + "\n";
    for (const auto& d : s.delivered) out += "delivered\t" + d.productId + "\t" + d.orderId + "\n";
    return out;
}

long long salvageOrder(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    long long last = 0;
    while (std::getline(in, line)) {
        const Items f = fields(line);
        // The highest number wins, not the last, and an unreadable one counts as 0: lines with 7,
        // "x" and 5 give 7. The header is not checked, and a text with no order line gives 0.
        if (f.size() == 2 && f[0] == "order")
            last = std::max(last, number(f[1], 1000000000000LL).value_or(0));
    }
    return last;
}

bool parse(const std::string& text, State& s) {
    std::string_view rest = text;
    // One line at a time, as views into the text: a state of 50,000 friends is read in one
    // pass, with no copy but the fields kept.
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        const auto end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string_view line;
    bool ordered = false;
    if (!nextLine(line) || line != kHeader) return false;
    // Line breaks stand in for the number of friends, so the vector and the index seldom have to
    // grow while loading. A last line without a break is missed, which costs at most one growth.
    const auto lines = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'));
    s.friends.reserve(lines);
    s.index.reserve(lines);
    // Kept from line to line, so entries from n on may still hold an earlier line's fields. Each
    // branch below tests n before it reads past f[0].
    std::string_view f[5];
    while (nextLine(line)) {
        if (line.empty()) continue;
        // Up to four fields; a fifth means too many for any line.
        std::size_t n = 0;
        for (std::string_view left = line; n < 5;) {
            const auto tab = left.find('\t');
            f[n++] = left.substr(0, tab);
            if (tab == std::string_view::npos) break;
            left = left.substr(tab + 1);
        }
        if (f[0] == "friend" && n == 4 && !f[1].empty() && !f[3].empty()) {
            if (f[1].find(',') != std::string_view::npos ||
                f[3].find(',') != std::string_view::npos)
                return false;
            // The limit of a billion fits a 32-bit int, so the cast below keeps the value.
            const auto best = number(std::string(f[2]), 1000000000);
            if (!best ||
                !s.addFriend({std::string(f[1]), std::string(f[3]), static_cast<int>(*best)}))
                return false;
        } else if ((f[0] == "request" || f[0] == "life") && n == 2) {
            (f[0] == "request" ? s.requests : s.lives).emplace_back(f[1]);
        } else if (f[0] == "used" && n == 2 && !f[1].empty()) {
            s.used.emplace_back(f[1]);
        } else if (f[0] == "delivered" && n == 3 && !f[1].empty() && !f[2].empty()) {
            s.delivered.push_back({std::string(f[1]), std::string(f[2])});
        } else if (f[0] == "order" && n == 2 && !ordered) {
            const auto last = number(std::string(f[1]), 1000000000000LL);
            if (!last) return false;
            s.lastOrder = *last;
            // A second order line now fails the branch's test and ends in the refusal below. With
            // no such line lastOrder stays as it was.
            ordered = true;
        } else {
            return false;
        }
    }
    // Ids are looked up only once all lines are read, so a request may stand above its friend's
    // line. A request with an empty id passes the line test but fails here, as no friend read
    // above has one.
    if (s.friends.empty()) return false;
    for (const Items* list : {&s.requests, &s.lives, &s.used})
        for (const auto& id : *list)
            if (!s.find(id)) return false;
    return true;
}

std::optional<std::string> serialize(const KXHostCallbacks::CloudCopy& c) {
    // The reader expects the same names in the same order, so the two tables must change together.
    const std::pair<const char*, const std::string*> parts[] = {{"stars", &c.stars},
                                                                {"stages", &c.stages},
                                                                {"levels", &c.levels},
                                                                {"powerups", &c.powerups}};
    std::string out = std::string(kCloudHeader) + "\n";
    for (const auto& [name, value] : parts) {
        // A line break inside would cut the copy short when it is read back.
        if (value->find_first_of("\n\r") != std::string::npos) return std::nullopt;
        out += std::string(name) + "\t" + *value + "\n";
    }
    return out;
}

bool parse(const std::string& text, KXHostCallbacks::CloudCopy& c) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kCloudHeader) return false;
    std::pair<const char*, std::string*> parts[] = {{"stars", &c.stars},
                                                    {"stages", &c.stages},
                                                    {"levels", &c.levels},
                                                    {"powerups", &c.powerups}};
    for (auto& [name, value] : parts) {
        const std::string prefix = std::string(name) + "\t";
        // rfind from position 0 can match only at the start. Just the first tab separates, so a
        // value may hold tabs or be empty.
        if (!std::getline(in, line) || line.rfind(prefix, 0) != 0) return false;
        // A carriage return is a line break the writer refuses: such a copy is not one of ours.
        if (line.find('\r') != std::string::npos) return false;
        *value = line.substr(prefix.size());
    }
    // Empty lines may follow the four parts; anything else refuses the copy, though `c` is filled
    // by then.
    while (std::getline(in, line))
        if (!line.empty()) return false;
    return true;
}

}  // namespace quill::sandbox
