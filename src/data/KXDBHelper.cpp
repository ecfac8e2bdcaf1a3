/*
 * Turns the player's progress into the text of the cloud copy and back, with ':' between stages,
 * ';' between records and ',' between fields. Reading hands the stored strings out as they stand.
 * Storing checks the whole text before its first write, while merging accepts text of whatever
 * shape, takes the fields one by one and writes just those that beat the local value. Single
 * values go through the controller and whole strings straight into the settings store. Calls that
 * can write several values hold a ProgressUnit so that they are kept as one.
 */
#include "data/KXDBHelper.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "data/RecordString.h"
#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

namespace records = quill::records;

namespace {

constexpr const char* kStageKey = KXDBController::kStageKey;
constexpr const char* kPowerupKey = KXDBController::kPowerupKey;
constexpr int kStageFields = 4;    // stars, status, WPM, number of levels
constexpr int kLevelFields = 3;    // stars, status, WPM
constexpr int kPowerupFields = 3;  // type, renew time, status

// getPowerupUpgrades works out the number of upgrades from how far a renew time has fallen below
// this, so it must match the time a renewing powerup starts with.
constexpr float kSeededRenewTime = 15.0f;
constexpr double kUpgradeStep = 1.5;
// Indexed by the upgrades already made: the first costs 500, the fifth 100000, and there is no
// price for a sixth.
constexpr int kUpgradePrices[] = {500, 5000, 30000, 60000, 100000};

// The store reads only after the controller has opened (and on a first run seeded) it.
engine::SettingsStore& store() {
    KXDBController::sharedInstence();
    return *engine::SettingsStore::getInstance();
}

KXDBController& db() {
    return *KXDBController::sharedInstence();
}

// A string_view cannot be built from a null pointer, so null becomes an empty view. The view
// borrows the caller's text and must not outlive it.
std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// Every part, empty ones included: "" is one empty part, "a;" two.
std::vector<std::string_view> split(std::string_view s, char separator) {
    // The parts are views into `s`, whose text must outlive them. There is at least one part even
    // for empty text, so callers may read element 0 without a size check.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(separator, start);
        // The push comes before the test for the end, which keeps the last part. For "a;" the
        // second pass starts at the end of the text and adds an empty view.
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The pointer leads into the caller's static buffer, so it outlives the return but goes stale at
// the next hold on that buffer.
const char* hold(std::string& buffer, std::string value) {
    buffer = std::move(value);
    return buffer.c_str();
}

// Whether the leading-number rule finds a number at all (an empty or wordy field has none).
bool hasLeadingNumber(std::string_view text) {
    // Skips spaces, then one sign, then one point, and wants a digit next: " -.5x" passes, "-" and
    // "x5" do not. The casts matter because isspace and isdigit are undefined for negative char
    // values.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// A whole field that is exactly a number as the game writes it: "%d", or "%0.2f" when
// `fraction` (any number of decimals, sign allowed).
bool isNumber(std::string_view text, bool fraction) {
    // Stricter than hasLeadingNumber: "-3" passes, but "+3", " 3" and "3x" fail.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digitsFrom) return false;
    if (fraction && i < text.size() && text[i] == '.') {
        const std::size_t decimalsFrom = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // A point needs a digit on both sides, so "12." fails here as ".5" did above.
        if (i == decimalsFrom) return false;
    }
    // Leftover text fails the field. Without `fraction` that includes the point, so "12.0" is
    // refused where a whole number is wanted.
    return i == text.size();
}

// Checks `count` records of the given fields (true marks a real); the problem, if any.
std::optional<std::string> badRecords(std::string_view s, int count,
                                      std::initializer_list<bool> fields) {
    // The count is exact, so a closing ';' is refused as well: it adds one more, empty record.
    const auto recs = split(s, ';');
    if (static_cast<int>(recs.size()) != count)
        return std::to_string(recs.size()) + " records, wanted " + std::to_string(count);
    for (std::size_t r = 0; r < recs.size(); ++r) {
        const auto parts = split(recs[r], ',');
        // The loop below indexes `parts` once per wanted field and relies on this equality.
        if (parts.size() != fields.size())
            return "record " + std::to_string(r) + " has " + std::to_string(parts.size()) +
                   " fields, wanted " + std::to_string(fields.size());
        std::size_t f = 0;
        for (bool fraction : fields) {
            // The message counts fields from 1 but records from 0, as stages and levels are
            // counted.
            if (!isNumber(parts[f], fraction))
                return "record " + std::to_string(r) + " field " + std::to_string(f + 1) +
                       " is not a number";
            ++f;
        }
    }
    return std::nullopt;
}

std::optional<std::string> badLevelString(std::string_view s) {
    return badRecords(s, kLevelsPerStage, {false, false, true});
}

// Returns void so that a void caller can log and leave in one statement.
void reject(const char* what, const std::string& why) {
    engine::log("KXDBHelper: %s not stored: %s", what, why.c_str());
}

// Sets the direction of the status merge in getBestPowerups: a type not listed here is treated as
// a renewing powerup.
bool isDiamondUnit(int type) {
    return type == kPowerupWordBooster || type == kPowerupBomb || type == kPowerupFreeze;
}

}  // namespace

// ---- Reading ----

const char* KXDBHelper::getStarsStringForJava() {
    // The buffer belongs to this function alone, so calls to the other getters leave the pointer
    // valid. getBestStars ends with a call here and replaces the text too.
    static std::string buffer;
    return hold(buffer, records::formatInt(db().getUserStars()));
}

std::string KXDBHelper::getStagesString() {
    return store().getStringForKey(kStageKey);
}

const char* KXDBHelper::getStagesStringForJava() {
    static std::string buffer;
    return hold(buffer, getStagesString());
}

std::string KXDBHelper::getLevelsString() {
    std::string out;
    // An empty string still gets its separator, so a part's position is its stage number.
    // saveUserLevel and getBestLevels rely on that.
    for (int stage = 0; stage < kStageCount; ++stage) {
        if (stage > 0) out += ':';
        out += store().getStringForKey(KXDBController::levelKey(stage));
    }
    return out;
}

const char* KXDBHelper::getLevelsStringForJava() {
    static std::string buffer;
    return hold(buffer, getLevelsString());
}

std::string KXDBHelper::getPowerupsString() {
    return store().getStringForKey(kPowerupKey);
}

const char* KXDBHelper::getPowerupStringForJava() {
    static std::string buffer;
    return hold(buffer, getPowerupsString());
}

// One buffer serves all stages: copy the text of one stage before asking for another.
const char* KXDBHelper::getSingleLevelString(int stage) {
    static std::string buffer;
    return hold(buffer, store().getStringForKey(KXDBController::levelKey(stage)));
}

// ---- Storing ----

void KXDBHelper::saveUserStars(const char* text) {
    const std::string_view s = textOf(text);
    // The whole text is tested first, because reading a leading number alone would accept damaged
    // text such as "12x". A good number replaces the total even when it is lower, unlike in
    // getBestStars.
    if (!isNumber(s, false)) return reject("stars", "'" + std::string(s) + "' is not a number");
    db().updateUserStars(records::leadingInt(s));
}

void KXDBHelper::saveUserStages(const char* text) {
    const std::string_view s = textOf(text);
    // Needs one record per stage with all four fields, including the number of levels, which
    // getBestStages does not merge.
    if (auto why = badRecords(s, kStageCount, {false, false, true, false}))
        return reject("stages string", *why);
    store().setStringForKey(kStageKey, std::string(s));
}

void KXDBHelper::saveUserLevel(const char* text) {
    const auto parts = split(textOf(text), ':');
    // Fewer parts are accepted: three replace stages 0 to 2 and leave 3 to 6 as they were.
    if (static_cast<int>(parts.size()) > kStageCount)
        return reject("levels string", std::to_string(parts.size()) + " stages, at most " +
                                           std::to_string(kStageCount));
    // All parts are checked before the first write, so a bad last stage leaves the earlier ones
    // untouched. Empty text fails here too, being one empty record instead of twelve.
    for (std::size_t stage = 0; stage < parts.size(); ++stage)
        if (auto why = badLevelString(parts[stage]))
            return reject("levels string", "stage " + std::to_string(stage) + ": " + *why);
    // Without the unit, an interruption between two writes could leave some stages new and others
    // old.
    quill::ProgressUnit unit;
    for (std::size_t stage = 0; stage < parts.size(); ++stage)
        store().setStringForKey(KXDBController::levelKey(static_cast<int>(stage)),
                                std::string(parts[stage]));
}

void KXDBHelper::saveSingleLevelString(int stage, const char* text) {
    const std::string_view s = textOf(text);
    // Checked before a key is built from the number, so no string is stored under a stage that
    // does not exist.
    if (!isStage(stage)) return reject("level string", "no stage " + std::to_string(stage));
    if (auto why = badLevelString(s)) return reject("level string", *why);
    store().setStringForKey(KXDBController::levelKey(stage), std::string(s));
}

void KXDBHelper::saveUserPowerUps(const char* text) {
    const std::string_view s = textOf(text);
    const auto recs = split(s, ';');
    // The number of records is free, so it is compared with itself and only the fields can fail.
    // Empty text is still refused, as one record with one field.
    if (auto why = badRecords(s, static_cast<int>(recs.size()), {false, true, false}))
        return reject("powerups string", *why);
    quill::ProgressUnit unit;
    for (std::string_view rec : recs) {
        const auto fields = split(rec, ',');
        // Records are matched by type, not position, so they may come in any order and types left
        // out keep their values.
        const int type = records::leadingInt(fields[0]);
        db().updatePowerupRenewTime(type, records::toFloat(records::leadingReal(fields[1])));
        db().updatePowerupStatus(type, records::leadingInt(fields[2]));
    }
}

// ---- Merging ----

const char* KXDBHelper::getBestStars(const char* cloud) {
    const int stars = records::leadingInt(textOf(cloud));
    // With 40 stars here, a copy with 45 is stored, while 40 or 12 writes nothing.
    if (db().getUserStars() < stars) db().updateUserStars(stars);
    return getStarsStringForJava();
}

const char* KXDBHelper::getBestStages(const char* cloud) {
    engine::log("Stages....");
    {
        // The enclosing block destroys the unit before the merged string is read for the return
        // value.
        quill::ProgressUnit unit;
        KXDBController& d = db();
        const auto recs = split(textOf(cloud), ';');
        // Records past the seventh have no local stage to improve.
        for (int stage = 0; stage < kStageCount && stage < static_cast<int>(recs.size()); ++stage) {
            const auto f = split(recs[static_cast<std::size_t>(stage)], ',');
            if (f.size() >= 1) {
                const int stars = records::leadingInt(f[0]);
                // Each field is judged alone, so the result can mix both copies: local 20,1,35.00
                // and cloud 18,2,40.00 give 20,2,40.00.
                if (stars > d.getStageStars(stage)) d.updateStageStars(stage, stars);
            }
            if (f.size() >= 2) {
                const int status = records::leadingInt(f[1]);
                if (status > d.getStageStatus(stage)) d.updateStageStatus(stage, status);
            }
            if (f.size() >= 3) {
                // Narrowed to float before comparing. As a double, 35.1 lies slightly above the
                // float the controller returns, and an equal speed would look greater.
                const float wpm = records::toFloat(records::leadingReal(f[2]));
                if (wpm > d.getStageWpm(stage)) d.updateStageWpm(stage, wpm);
            }
        }
    }
    engine::log("Stage Data Completed");
    return getStagesStringForJava();
}

const char* KXDBHelper::getBestLevels(const char* cloud) {
    engine::log("Levels....");
    {
        quill::ProgressUnit unit;
        KXDBController& d = db();
        const auto stages = split(textOf(cloud), ':');
        // Both loops stop at the shorter side: extra stages or levels in the copy are ignored, and
        // missing ones leave the local values alone.
        for (int stage = 0; stage < kStageCount && stage < static_cast<int>(stages.size());
             ++stage) {
            const auto recs = split(stages[static_cast<std::size_t>(stage)], ';');
            for (int level = 0; level < kLevelsPerStage && level < static_cast<int>(recs.size());
                 ++level) {
                // Position names the level, so an empty record between two ';' still takes its
                // place and the next one is not shifted.
                const auto f = split(recs[static_cast<std::size_t>(level)], ',');
                if (f.size() >= 1) {
                    const int stars = records::leadingInt(f[0]);
                    if (stars > d.getLevelStars(stage, level))
                        d.updateLevelStars(stage, level, stars);
                }
                if (f.size() >= 2) {
                    const int status = records::leadingInt(f[1]);
                    if (status > d.getLevelStatus(stage, level))
                        d.updateLevelStatus(stage, level, status);
                }
                if (f.size() >= 3) {
                    const float wpm = records::toFloat(records::leadingReal(f[2]));
                    if (wpm > d.getLevelWpm(stage, level)) d.updateLevelWpm(stage, level, wpm);
                }
            }
        }
    }
    engine::log("Level Data Completed");
    return getLevelsStringForJava();
}

const char* KXDBHelper::getBestPowerups(const char* cloud) {
    engine::log("powerups....");
    {
        quill::ProgressUnit unit;
        KXDBController& d = db();
        // An unknown type reads 0 and has no record to change, so it changes nothing.
        for (std::string_view rec : split(textOf(cloud), ';')) {
            const auto f = split(rec, ',');
            // An empty or wordy type must not be taken for a number and pick a record by accident.
            if (!hasLeadingNumber(f[0])) continue;
            const int type = records::leadingInt(f[0]);
            // The smaller time wins, so a field without a number has to be kept out: taken as 0,
            // it would beat any positive time.
            if (f.size() >= 2 && hasLeadingNumber(f[1])) {
                const float renew = records::toFloat(records::leadingReal(f[1]));
                if (renew < d.getPowerupRenewTime(type)) d.updatePowerupRenewTime(type, renew);
            }
            if (f.size() >= 3 && hasLeadingNumber(f[2])) {
                const int status = records::leadingInt(f[2]);
                // A bomb with 2 units here and 5 in the copy becomes 5. A renewing powerup with
                // status 1 here and 0 in the copy becomes 0.
                const int local = d.getPowerupStatus(type);
                // Units bought with diamonds: the larger count is the one that was paid for.
                if (isDiamondUnit(type) ? status > local : status < local)
                    d.updatePowerupStatus(type, status);
            }
        }
    }
    engine::log("Powerup Data Completed");
    return getPowerupStringForJava();
}

// ---- Upgrade price ----

int KXDBHelper::getPowerupUpgrades(int type) {
    // A renew time of 10.5 has saved 4.5 s, which is 3 upgrades. Multiples of 1.5 are exact in
    // binary, so cutting the fraction loses none. An unknown type reads 0 and so counts as 10.
    const float saved = kSeededRenewTime - db().getPowerupRenewTime(type);
    return records::truncateToInt(saved / kUpgradeStep);
}

int KXDBHelper::getRequredCoinsToUpgradePowerup(int type) {
    const int made = getPowerupUpgrades(type);
    constexpr int kPriced = static_cast<int>(std::size(kUpgradePrices));
    // Three upgrades made give 60000 for the next. The result is 0 from five upgrades on, and also
    // for a negative count, which a renew time of 16.5 or more gives.
    return made >= 0 && made < kPriced ? kUpgradePrices[made] : 0;
}
