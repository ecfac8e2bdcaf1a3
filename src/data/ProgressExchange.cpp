/*
 * Checks progress strings that come from outside and merges cloud records into local ones, working
 * on text alone. The merge functions split the cloud string, skip records with no number, refuse a
 * record whole when one field breaks its Range, and otherwise replace single fields of the local
 * text, so the local string decides which records exist. The functions that judge a string to
 * store are stricter: they want full numbers and exact field counts, and return the first problem
 * found. Both paths test values through outOfRange. Unit counts go through reconcile, which keeps
 * the count equal to bought minus spent.
 */
#include "data/ProgressExchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/RecordString.h"

namespace quill::exchange {

namespace {

namespace records = quill::records;

// Whether the leading-number rule finds a number at all (an empty or wordy field has none).
bool hasNumber(std::string_view text) {
    // Looks at the start of the text only, so "12abc", " -3" and ".5" have a number while "", "-"
    // and "x7" have none. isNumber is the strict test.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// A whole field that is exactly a number as the game writes it: "%d", or "%0.2f" when
// `fraction` (any number of decimals, sign allowed).
bool isNumber(std::string_view text, bool fraction) {
    std::size_t i = 0;
    // The printed formats write no '+' and no leading blanks, so "+5" and " 5" fail here although
    // hasNumber accepts them.
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // A digit must come before any dot: "", "-" and ".5" are refused.
    if (i == digitsFrom) return false;
    if (fraction && i < text.size() && text[i] == '.') {
        const std::size_t decimalsFrom = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // A dot must bring decimals, so "12." is refused; plain "12" passes even when `fraction`
        // is set.
        if (i == decimalsFrom) return false;
    }
    // Anything left over fails the field: "3x" stops at the 'x', and "12.50" stops at the dot when
    // `fraction` is false.
    return i == text.size();
}

// What one field may hold. A whole field holds an integer.
struct Range {
    const char* name;
    // Both ends belong to the range. Equal ends demand one exact value, as in kLevelCount.
    double min, max;
    bool whole;
};

constexpr Range kStars{"stars", 0, kMaxLevelStars, true};
constexpr Range kStageStarsRange{"stars", 0, kMaxStageStars, true};
constexpr Range kStatus{"status", 0, 1, true};
constexpr Range kWpm{"WPM", 0, kMaxWpm, false};
constexpr Range kLevelCount{"levels", kLevelsPerStage, kLevelsPerStage, true};
constexpr Range kUnitCount{"count", 0, kMaxUnitCount, true};
constexpr Range kCounter{"counter", 0, kMaxUnitCounter, true};

// Above 0 as the record keeps it: anything under 0.01 would be written as 0.00.
constexpr double kLeastRenewTime = 0.01;

// The upper bound depends on the type, so callers settle that the type is a valid one before they
// ask for this range.
Range renewRange(int type) {
    return {"renew time", kLeastRenewTime, startingRenewTime(type), false};
}

// The third field of a powerup record has two meanings: a count of 0 to 999 for a single-use
// powerup, a status of 0 or 1 for the others.
Range statusRange(int type) {
    return isUnitPowerup(type) ? kUnitCount : kStatus;
}

// The problem of a field's value against its range, if any.
std::optional<std::string> outOfRange(std::string_view field, const Range& r) {
    // A field with no number reads 0 here and would pass a range that includes 0, so callers test
    // it with hasNumber or isNumber first.
    const double v = records::leadingReal(field);
    // For a whole field "2.5" is refused even inside 0 to 3, while "2.0" passes.
    const bool inside = v >= r.min && v <= r.max && (!r.whole || std::floor(v) == v);
    if (inside) return std::nullopt;
    return std::string(r.name) + " '" + std::string(field) + "' is out of range";
}

// The first problem among the present fields of a record, checked against `ranges` in turn.
std::optional<std::string> badFields(const std::vector<std::string_view>& f,
                                     std::initializer_list<Range> ranges) {
    std::size_t i = 0;
    for (const Range& r : ranges) {
        if (i < f.size() && hasNumber(f[i]))
            if (auto why = outOfRange(f[i], r)) return why;
        // Absent fields are counted too, so each later range still meets its own field: in
        // ",1,45.50" the 1 is checked against the second range.
        ++i;
    }
    return std::nullopt;
}

// A record with no number is blank, such as the last part of "3,1,40.00;". The merges pass over it
// without a refusal line.
bool anyNumber(const std::vector<std::string_view>& f) {
    return std::any_of(f.begin(), f.end(), hasNumber);
}

bool present(const std::vector<std::string_view>& f, std::size_t i) {
    return i < f.size() && hasNumber(f[i]);
}

std::string join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// The greater of a whole field wins: the local field is replaced when the cloud's is greater.
void keepGreaterInt(std::string& local, int record, int field, std::string_view cloud) {
    const int theirs = records::leadingInt(cloud);
    // A missing local field reads 0, but replaceField leaves a text without that field unchanged,
    // so a merge adds no records.
    const int ours =
        records::truncateToInt(records::leadingReal(records::fieldText(local, record, field)));
    if (theirs > ours)
        local = records::replaceField(local, record, field, records::formatInt(theirs));
}

void keepGreaterReal(std::string& local, int record, int field, std::string_view cloud) {
    // Both sides are narrowed to float before they are compared, as formatReal takes a float. On a
    // tie the local text stays as it is.
    const float theirs = records::toFloat(records::leadingReal(cloud));
    const float ours =
        records::toFloat(records::leadingReal(records::fieldText(local, record, field)));
    if (theirs > ours)
        local = records::replaceField(local, record, field, records::formatReal(theirs));
}

// Taking a long long lets callers add and subtract in 64 bits and narrow to int only after the
// value is held in range.
int clampInt(long long v, int lo, int hi) {
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// The count stands against the counters: a higher one was bought, a lower one spent.
Units reconcile(int count, int bought, int spent) {
    // With count 5, bought 3 and spent 0 the counters hold 3, so bought becomes 5. With count 2,
    // bought 10 and spent 3 they hold 7, so spent becomes 8.
    Units u{count, bought, spent};
    const long long held = static_cast<long long>(bought) - spent;
    if (held < count)
        u.bought = clampInt(static_cast<long long>(spent) + count, 0, kMaxUnitCounter);
    else if (held > count)
        u.spent = clampInt(static_cast<long long>(bought) - count, 0, kMaxUnitCounter);
    // Worked out again because the ceiling can stop bought short: with bought and spent both at
    // kMaxUnitCounter and a count of 4, bought cannot grow and the count becomes 0.
    u.count = u.bought - u.spent;
    return u;
}

// Units of a record's fields; fields 4 and 5 absent read as bought = count, spent = 0.
Units unitsOf(const std::vector<std::string_view>& f) {
    const int count = present(f, 2) ? clampInt(records::leadingInt(f[2]), 0, kMaxUnitCount) : 0;
    const int bought =
        present(f, 3) ? clampInt(records::leadingInt(f[3]), 0, kMaxUnitCounter) : count;
    const int spent = present(f, 4) ? clampInt(records::leadingInt(f[4]), 0, kMaxUnitCounter) : 0;
    // Holding spent to bought keeps the counters from giving a negative count: bought 4 and spent
    // 9 go in as 4 and 4.
    return reconcile(count, bought, std::min(spent, bought));
}

std::string recordName(const char* what, std::size_t index) {
    return std::string(what) + " " + std::to_string(index);
}

}  // namespace

std::vector<std::string_view> split(std::string_view s, char separator) {
    // The parts are views into the text behind `s`, which must outlive them and stay unchanged
    // while they are used.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(separator, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        // The last part is pushed before this return, so the result has at least one part and
        // callers may take part 0 unchecked.
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

Units readUnits(std::string_view powerups, int record) {
    const auto recs = split(powerups, ';');
    // A record outside the string reads as zero units.
    if (record < 0 || static_cast<std::size_t>(record) >= recs.size()) return {};
    return unitsOf(split(recs[static_cast<std::size_t>(record)], ','));
}

std::string writeUnits(std::string_view powerups, int record, const Units& units) {
    const auto recs = split(powerups, ';');
    if (record < 0 || static_cast<std::size_t>(record) >= recs.size()) return std::string(powerups);
    std::vector<std::string> out(recs.begin(), recs.end());
    const auto f = split(recs[static_cast<std::size_t>(record)], ',');
    std::vector<std::string> fields(f.begin(), f.end());
    // Fields added here are empty, which later reads take as absent.
    if (fields.size() < 3) fields.resize(3);
    fields[2] = records::formatInt(units.count);
    // A three-field record stays short while nothing is spent: bought then equals the count, which
    // is how unitsOf reads it back. Once spent is not 0 the counters must be written: a record
    // ending in "4", given count 3, bought 4 and spent 1, then ends in "3,4,1".
    if (fields.size() >= 4 || units.spent != 0) {
        if (fields.size() < 5) fields.resize(5);
        fields[3] = records::formatInt(units.bought);
        fields[4] = records::formatInt(units.spent);
    }
    out[static_cast<std::size_t>(record)] = join(fields, ',');
    return join(out, ';');
}

Merge mergeStages(std::string_view local, std::string_view cloud) {
    Merge m{std::string(local), {}};
    const auto recs = split(cloud, ';');
    for (std::size_t stage = 0; stage < recs.size(); ++stage) {
        const auto f = split(recs[stage], ',');
        if (!anyNumber(f)) continue;
        const std::string name = recordName("stage", stage);
        if (stage >= static_cast<std::size_t>(kStageCount)) {
            m.refused.push_back(name + ": no such stage");
            continue;
        }
        // One bad field refuses the whole record, so its good fields are not merged either.
        if (auto why = badFields(f, {kStageStarsRange, kStatus, kWpm, kLevelCount})) {
            m.refused.push_back(name + ": " + *why);
            continue;
        }
        const int s = static_cast<int>(stage);
        // The split fields count from 0 and the record functions count from 1, so f[1] is field 2
        // of the local record.
        if (present(f, 1)) keepGreaterInt(m.text, s, 2, f[1]);
        if (present(f, 2)) keepGreaterReal(m.text, s, 3, f[2]);
    }
    return m;
}

Merge mergeLevels(std::string_view local, std::string_view cloud, int stage) {
    Merge m{std::string(local), {}};
    const auto recs = split(cloud, ';');
    for (std::size_t level = 0; level < recs.size(); ++level) {
        const auto f = split(recs[level], ',');
        if (!anyNumber(f)) continue;
        const std::string name =
            "stage " + std::to_string(stage) + " level " + std::to_string(level);
        // A `stage` outside the game refuses every record that holds a number, with one line for
        // each.
        if (!isStage(stage) || level >= static_cast<std::size_t>(kLevelsPerStage)) {
            m.refused.push_back(name + ": no such level");
            continue;
        }
        if (auto why = badFields(f, {kStars, kStatus, kWpm})) {
            m.refused.push_back(name + ": " + *why);
            continue;
        }
        const int l = static_cast<int>(level);
        if (present(f, 0)) keepGreaterInt(m.text, l, 1, f[0]);
        if (present(f, 1)) keepGreaterInt(m.text, l, 2, f[1]);
        if (present(f, 2)) keepGreaterReal(m.text, l, 3, f[2]);
    }
    return m;
}

Merge mergePowerups(std::string_view local, std::string_view cloud) {
    Merge m{std::string(local), {}};
    const auto recs = split(cloud, ';');
    for (std::size_t r = 0; r < recs.size(); ++r) {
        const auto f = split(recs[r], ',');
        if (!anyNumber(f)) continue;
        const std::string name = recordName("powerup record", r);
        const int type = present(f, 0) ? records::leadingInt(f[0]) : 0;
        // The type comes first because it picks the ranges below. "3.5" is refused by the
        // whole-number test even though `type` was read as 3. f[0] exists even for an absent type,
        // since split gives at least one part.
        if (!present(f, 0) || outOfRange(f[0], {"type", 0, 99, true}) || !isPowerupType(type)) {
            m.refused.push_back(name + ": no powerup '" + std::string(f[0]) + "'");
            continue;
        }
        if (auto why = badFields(
                f,
                {{"type", 0, 99, true}, renewRange(type), statusRange(type), kCounter, kCounter})) {
            m.refused.push_back(name + ": " + *why);
            continue;
        }
        // From here `local` is a record index that hides the string parameter. Reads go to m.text,
        // so a second cloud record of the same type merges with the outcome of the first.
        const int local = records::findPowerupRecord(m.text, type);
        if (local < 0) continue;  // no record of that type to improve
        if (present(f, 1)) {
            const float theirs = records::toFloat(records::leadingReal(f[1]));
            const float ours =
                records::toFloat(records::leadingReal(records::fieldText(m.text, local, 2)));
            // A missing local time reads 0, and no accepted cloud time is below that, so it is
            // left alone.
            if (theirs < ours)
                m.text = records::replaceField(m.text, local, 2, records::formatReal(theirs));
        }
        if (!present(f, 2)) continue;
        if (isUnitPowerup(type)) {
            const Units ours = readUnits(m.text, local);
            const Units theirs = unitsOf(f);
            // If both sides start at bought 5 and spent 0, then one buys 3 (8, 0) and the other
            // spends 2 (5, 2), the merge gives bought 8, spent 2 and count 6.
            const int bought = std::max(ours.bought, theirs.bought);
            const int spent = std::max(ours.spent, theirs.spent);
            // The count stays within 0 to kMaxUnitCount: it cannot exceed the count of the side
            // with the greater bought, nor fall below 0, as neither side has spent more than it
            // bought.
            const Units merged{bought - spent, bought, spent};
            // The count as written is compared too, because readUnits holds it in range: a local
            // "1500" reads as 999, may equal the merge, and still has to be rewritten.
            const int held = records::leadingInt(records::fieldText(m.text, local, 3, ';'));
            if (merged != ours || held != merged.count) m.text = writeUnits(m.text, local, merged);
        } else {
            const int theirs = records::leadingInt(f[2]);
            const int ours = records::leadingInt(records::fieldText(m.text, local, 3, ';'));
            if (theirs < ours)
                m.text = records::replaceField(m.text, local, 3, records::formatInt(theirs));
        }
    }
    return m;
}

namespace {

// Checks `count` records of the given fields, each a number of its kind (true marks a real)
// inside its range; the problem, if any. A negative count takes any number of records.
std::optional<std::string> badRecords(std::string_view s, int count,
                                      const std::vector<std::pair<bool, Range>>& fields,
                                      std::size_t optionalFrom = 0) {
    const auto recs = split(s, ';');
    if (count >= 0 && static_cast<int>(recs.size()) != count)
        return std::to_string(recs.size()) + " records, wanted " + std::to_string(count);
    for (std::size_t r = 0; r < recs.size(); ++r) {
        const auto parts = split(recs[r], ',');
        // Only two lengths pass, the full one or exactly `optionalFrom`; a powerup record of four
        // fields is refused. 0 turns the short form off.
        const bool shortForm = optionalFrom > 0 && parts.size() == optionalFrom;
        if (parts.size() != fields.size() && !shortForm)
            return "record " + std::to_string(r) + " has " + std::to_string(parts.size()) +
                   " fields, wanted " + std::to_string(fields.size());
        for (std::size_t f = 0; f < parts.size(); ++f) {
            // Must come before outOfRange, which would read a word as 0. In the messages records
            // count from 0 and fields from 1.
            if (!isNumber(parts[f], fields[f].first))
                return "record " + std::to_string(r) + " field " + std::to_string(f + 1) +
                       " is not a number";
            if (auto why = outOfRange(parts[f], fields[f].second))
                return "record " + std::to_string(r) + ": " + *why;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> badStars(std::string_view text) {
    if (!isNumber(text, false)) return "'" + std::string(text) + "' is not a number";
    return outOfRange(text, {"stars", 0, kMaxTotalStars, true});
}

std::optional<std::string> badStages(std::string_view text) {
    return badRecords(
        text, kStageCount,
        {{false, kStageStarsRange}, {false, kStatus}, {true, kWpm}, {false, kLevelCount}});
}

std::optional<std::string> badLevels(std::string_view text) {
    return badRecords(text, kLevelsPerStage, {{false, kStars}, {false, kStatus}, {true, kWpm}});
}

std::optional<std::string> badPowerups(std::string_view text) {
    constexpr Range kType{"type", kFirstPowerupType, kLastPowerupType, true};
    // Renew time and status are checked against the widest range first, then by type.
    if (auto why = badRecords(text, -1,
                              {{false, kType},
                               {true, renewRange(kPowerupAutofill)},
                               {false, kUnitCount},
                               {false, kCounter},
                               {false, kCounter}},
                              3))
        return why;
    const auto recs = split(text, ';');
    for (std::size_t r = 0; r < recs.size(); ++r) {
        const auto f = split(recs[r], ',');
        // badRecords has passed every record by now, so f[0] exists and lies between the first and
        // last powerup type.
        const int type = records::leadingInt(f[0]);
        if (auto why = badFields(f, {kType, renewRange(type), statusRange(type)}))
            return "record " + std::to_string(r) + ": " + *why;
        // Equal counters are allowed: all that was bought has been spent.
        if (f.size() == 5 && records::leadingInt(f[4]) > records::leadingInt(f[3]))
            return "record " + std::to_string(r) + ": more spent than bought";
    }
    return std::nullopt;
}

int stageStars(std::string_view levels) {
    int sum = 0;
    const auto recs = split(levels, ';');
    // Records past the stage's last level are not counted, and missing ones add nothing.
    for (std::size_t level = 0; level < recs.size() && level < kLevelsPerStage; ++level) {
        const int stars = records::truncateToInt(records::leadingReal(split(recs[level], ',')[0]));
        sum += std::clamp(stars, 0, kMaxLevelStars);
    }
    return sum;
}

}  // namespace quill::exchange
