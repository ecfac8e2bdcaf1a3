/*
 * Gives the host progress as whole strings and takes such strings back, either replacing local
 * progress or merging into it. Stage, level and powerup strings are read straight from the
 * settings store, while star counts and single powerup fields go through the controller. The
 * storing calls check their text with quill::exchange before opening a ProgressUnit, so a rejected
 * string writes nothing. Whatever touches stars, stages or levels ends by recounting stars from
 * the level strings inside that same unit, which keeps the counts and their source together.
 */
#include "data/KXDBHelper.h"

#include <string_view>
#include <vector>

#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/PriceTable.h"
#include "data/ProgressExchange.h"
#include "data/ProgressUnit.h"
#include "data/RecordString.h"
#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

namespace records = quill::records;
namespace exchange = quill::exchange;

namespace {

constexpr const char* kStageKey = KXDBController::kStageKey;
constexpr const char* kPowerupKey = KXDBController::kPowerupKey;

constexpr float kSeededRenewTime = startingRenewTime(kPowerupAutofill);

// The store reads only after the controller has opened (and on a first run seeded) it.
engine::SettingsStore& store() {
    KXDBController::sharedInstence();
    return *engine::SettingsStore::getInstance();
}

KXDBController& db() {
    return *KXDBController::sharedInstence();
}

// Building a string_view from a null pointer is undefined, hence the empty view. The view borrows
// the caller's text and must not outlive it.
std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// The value is complete before the old buffer contents go. The returned pointer holds until the
// same buffer is next assigned.
const char* hold(std::string& buffer, std::string value) {
    buffer = std::move(value);
    return buffer.c_str();
}

// Returns void so that a caller can log and leave in one return statement.
void reject(const char* what, const std::string& why) {
    engine::log("KXDBHelper: %s not stored: %s", what, why.c_str());
}

void refuse(const std::vector<std::string>& refused) {
    for (const std::string& why : refused)
        engine::log("KXDBHelper: cloud record refused: %s", why.c_str());
}

// Stage stars and the total are what the levels hold, never what a string says they are.
void countStarsAgain() {
    // Must run after the level strings are written, since it reads them back from the store, and
    // within the caller's unit, since it opens none. Levels holding 30 stars in stage 0, 12 in
    // stage 1 and none elsewhere give a total of 42.
    KXDBController& d = db();
    int total = 0;
    for (int stage = 0; stage < kStageCount; ++stage) {
        const int stars =
            exchange::stageStars(store().getStringForKey(KXDBController::levelKey(stage)));
        // Comparing first means a recount that finds nothing new writes nothing.
        if (d.getStageStars(stage) != stars) d.updateStageStars(stage, stars);
        total += stars;
    }
    if (d.getUserStars() != total) d.updateUserStars(total);
}

}  // namespace

// ---- Reading ----

const char* KXDBHelper::getStarsStringForJava() {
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
    for (int stage = 0; stage < kStageCount; ++stage) {
        // A stage with an empty string still gets its separator, so a part's position is its stage
        // number.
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

const char* KXDBHelper::getSingleLevelString(int stage) {
    static std::string buffer;
    return hold(buffer, store().getStringForKey(KXDBController::levelKey(stage)));
}

// ---- Storing ----

void KXDBHelper::saveUserStars(const char* text) {
    // The number is checked and then dropped: a valid count that differs from the levels' sum does
    // not change the total.
    if (auto why = exchange::badStars(textOf(text))) return reject("stars", *why);
    quill::ProgressUnit unit;
    countStarsAgain();
}

void KXDBHelper::saveUserStages(const char* text) {
    const std::string_view s = textOf(text);
    if (auto why = exchange::badStages(s)) return reject("stages string", *why);
    quill::ProgressUnit unit;
    store().setStringForKey(kStageKey, std::string(s));
    // The text just stored brought its own star fields; the recount overwrites those that disagree
    // with the levels.
    countStarsAgain();
}

void KXDBHelper::saveUserLevel(const char* text) {
    const auto parts = exchange::split(textOf(text), ':');
    if (static_cast<int>(parts.size()) > kStageCount)
        return reject("levels string", std::to_string(parts.size()) + " stages, at most " +
                                           std::to_string(kStageCount));
    // Every part is checked before the first is written, so a bad last stage cannot leave the
    // earlier ones replaced.
    for (std::size_t stage = 0; stage < parts.size(); ++stage)
        if (auto why = exchange::badLevels(parts[stage]))
            return reject("levels string", "stage " + std::to_string(stage) + ": " + *why);
    quill::ProgressUnit unit;
    // Three parts replace stages 0 to 2 and leave the later ones as they were.
    for (std::size_t stage = 0; stage < parts.size(); ++stage)
        store().setStringForKey(KXDBController::levelKey(static_cast<int>(stage)),
                                std::string(parts[stage]));
    countStarsAgain();
}

void KXDBHelper::saveSingleLevelString(int stage, const char* text) {
    const std::string_view s = textOf(text);
    if (!isStage(stage)) return reject("level string", "no stage " + std::to_string(stage));
    if (auto why = exchange::badLevels(s)) return reject("level string", *why);
    quill::ProgressUnit unit;
    store().setStringForKey(KXDBController::levelKey(stage), std::string(s));
    countStarsAgain();
}

void KXDBHelper::saveUserPowerUps(const char* text) {
    const std::string_view s = textOf(text);
    if (auto why = exchange::badPowerups(s)) return reject("powerups string", *why);
    quill::ProgressUnit unit;
    // Records are applied one at a time by type instead of replacing the whole string. The fixed
    // field indexes below rely on badPowerups having accepted the text.
    for (std::string_view rec : exchange::split(s, ';')) {
        const auto fields = exchange::split(rec, ',');
        const int type = records::leadingInt(fields[0]);
        db().updatePowerupRenewTime(type, records::toFloat(records::leadingReal(fields[1])));
        // Counters are taken only for a single-use powerup. A three-field record, or any record of
        // another type, sets just the status from its third field.
        if (fields.size() == 5 && isUnitPowerup(type))
            db().setPowerupUnits(type, exchange::readUnits(rec, 0));
        else
            db().updatePowerupStatus(type, records::leadingInt(fields[2]));
    }
}

// ---- Merging ----

const char* KXDBHelper::getBestStars(const char* cloud) {
    const std::string_view s = textOf(cloud);
    // An empty text is no error and logs nothing. A refused number does not stop the recount
    // either, because the cloud's value is never used.
    if (auto why = exchange::badStars(s); why && !s.empty())
        engine::log("KXDBHelper: cloud stars refused: %s", why->c_str());
    {
        // The inner block ends the unit before the result is read for the host; the other merges
        // do the same.
        quill::ProgressUnit unit;
        countStarsAgain();
    }
    return getStarsStringForJava();
}

const char* KXDBHelper::getBestStages(const char* cloud) {
    engine::logVerbose("Stages....");
    {
        quill::ProgressUnit unit;
        const exchange::Merge m = exchange::mergeStages(getStagesString(), textOf(cloud));
        refuse(m.refused);
        if (m.text != getStagesString()) store().setStringForKey(kStageKey, m.text);
        countStarsAgain();
    }
    engine::logVerbose("Stage Data Completed");
    return getStagesStringForJava();
}

const char* KXDBHelper::getBestLevels(const char* cloud) {
    engine::logVerbose("Levels....");
    {
        quill::ProgressUnit unit;
        const auto stages = exchange::split(textOf(cloud), ':');
        for (std::size_t stage = 0; stage < stages.size(); ++stage) {
            if (stage >= static_cast<std::size_t>(kStageCount)) {
                // Surplus empty parts, such as one left by a trailing ':', are skipped silently;
                // only those with content are logged.
                if (!stages[stage].empty())
                    refuse({"stage " + std::to_string(stage) + " levels: no such stage"});
                continue;
            }
            const std::string key = KXDBController::levelKey(static_cast<int>(stage));
            const std::string local = store().getStringForKey(key);
            // Each stage merges on its own, so a refused record in one does not hold back the
            // others, and stages the cloud text lacks keep their local string.
            const exchange::Merge m =
                exchange::mergeLevels(local, stages[stage], static_cast<int>(stage));
            refuse(m.refused);
            if (m.text != local) store().setStringForKey(key, m.text);
        }
        countStarsAgain();
    }
    engine::logVerbose("Level Data Completed");
    return getLevelsStringForJava();
}

const char* KXDBHelper::getBestPowerups(const char* cloud) {
    engine::logVerbose("powerups....");
    {
        quill::ProgressUnit unit;
        const std::string local = getPowerupsString();
        const exchange::Merge m = exchange::mergePowerups(local, textOf(cloud));
        refuse(m.refused);
        // No recount follows, as powerup records play no part in the star totals.
        if (m.text != local) store().setStringForKey(kPowerupKey, m.text);
    }
    engine::logVerbose("Powerup Data Completed");
    return getPowerupStringForJava();
}

// ---- Upgrade price ----

int KXDBHelper::getPowerupUpgrades(int type) {
    // The upgrade count is not stored but worked out from the renew time: from a seeded 15 s at
    // 1.5 s an upgrade, a renew time of 12 s gives 3 / 1.5 = 2 upgrades.
    const float saved = kSeededRenewTime - db().getPowerupRenewTime(type);
    return records::truncateToInt(saved / double{quill::PriceTable::kRenewTimeSaved});
}

int KXDBHelper::getRequredCoinsToUpgradePowerup(int type) {
    return quill::PriceTable::upgrade(getPowerupUpgrades(type));
}
