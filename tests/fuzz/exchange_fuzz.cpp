// libFuzzer target for the progress exchange strings and their merges (ProgressExchange).
// Input: 1 byte choosing the string kind and stage, then the local string, a '|', and the cloud
// string. Whatever either holds, a merge never lowers a value it keeps the greater of, never
// raises one it keeps the smaller of, puts nothing past its range, and gives the same result
// when made twice; the whole-string checks pass only what is in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GameShape.h"
#include "data/ProgressExchange.h"
#include "data/RecordString.h"

namespace exchange = quill::exchange;
namespace records = quill::records;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Reads a field as a number. Records count from 0, fields from 1.
double field(std::string_view s, int record, int f) {
    return records::leadingReal(records::fieldText(s, record, f));
}

std::string_view fieldText(std::string_view s, int record, int f) {
    return records::fieldText(s, record, f);
}

// A field kept by the greater value: never lower after, and inside [0, max] when it changed.
void checkGreater(std::string_view before, std::string_view after, int record, int f, double max) {
    const double was = field(before, record, f), now = field(after, record, f);
    // The local string is arbitrary and may already hold a value past the range. Only a value the
    // merge has changed is held to the limits.
    if (now == was) return;
    check(now > was);
    check(now >= 0 && now <= max);
}

void checkLevels(std::string_view local, std::string_view cloud, int stage) {
    const exchange::Merge m = exchange::mergeLevels(local, cloud, stage);
    // Goes two records past the stage's last level, so surplus records and lookups beyond the end
    // are tried too.
    for (int level = 0; level < kLevelsPerStage + 2; ++level) {
        checkGreater(local, m.text, level, 1, exchange::kMaxLevelStars);
        checkGreater(local, m.text, level, 2, 1);
        // The extra 0.01 is slack: a merged speed may read back that far above kMaxWpm and still
        // pass.
        checkGreater(local, m.text, level, 3, exchange::kMaxWpm + 0.01);
    }
    // A merge works inside the local records; it neither adds nor drops one, whatever the cloud
    // string holds.
    check(exchange::split(m.text, ';').size() == exchange::split(local, ';').size());
    // Merging the result with the same cloud string again must change nothing, down to the text.
    check(exchange::mergeLevels(m.text, cloud, stage).text == m.text);
    check(exchange::stageStars(m.text) >= 0 &&
          exchange::stageStars(m.text) <= exchange::kMaxStageStars);
}

void checkStages(std::string_view local, std::string_view cloud) {
    const exchange::Merge m = exchange::mergeStages(local, cloud);
    for (int stage = 0; stage < kStageCount + 2; ++stage) {
        // Fields 1 and 4 must keep the local number even when the cloud's is greater; only fields
        // 2 and 3 are merged by the greater value.
        check(field(local, stage, 1) == field(m.text, stage, 1));  // stars: counted
        checkGreater(local, m.text, stage, 2, 1);
        checkGreater(local, m.text, stage, 3, exchange::kMaxWpm + 0.01);
        check(field(local, stage, 4) == field(m.text, stage, 4));
    }
    check(exchange::mergeStages(m.text, cloud).text == m.text);
}

// Holds the three numbers to one another as well as to their ranges: bought 5 and spent 2 must
// give count 3, and spent may never exceed bought.
void checkUnits(const exchange::Units& u) {
    check(u.count == u.bought - u.spent);
    check(u.count >= 0 && u.count <= exchange::kMaxUnitCount);
    check(u.spent >= 0 && u.spent <= u.bought && u.bought <= exchange::kMaxUnitCounter);
}

void checkPowerups(std::string_view local, std::string_view cloud) {
    const exchange::Merge m = exchange::mergePowerups(local, cloud);
    check(exchange::split(m.text, ';').size() == exchange::split(local, ';').size());
    for (int type = kFirstPowerupType; type <= kLastPowerupType; ++type) {
        const int record = records::findPowerupRecord(local, type);
        if (record < 0) continue;
        // The powerup must stay at the same record index, because the reads below use that index
        // on both strings.
        check(records::findPowerupRecord(m.text, type) == record);
        const double was = field(local, record, 2), now = field(m.text, record, 2);
        // The renew time is the field kept by the smaller value. A change from 10 to 8 passes if
        // the starting time is at least 7.995; a change to 0 fails.
        if (now != was) check(now < was && now > 0 && now <= startingRenewTime(type) + 0.005);
        const exchange::Units before = exchange::readUnits(local, record);
        const exchange::Units after = exchange::readUnits(m.text, record);
        checkUnits(before);
        checkUnits(after);
        // Both counters may only grow, yet the count itself may fall: bought 5 and spent 2 merged
        // to bought 5 and spent 4 takes it from 3 to 1.
        if (isUnitPowerup(type))
            check(after.bought >= before.bought && after.spent >= before.spent);
    }
    check(exchange::mergePowerups(m.text, cloud).text == m.text);

    // Units written read back as they were.
    const int record = records::findPowerupRecord(local, kPowerupBomb);
    if (record >= 0) {
        // The cloud's first record serves only as a source of varied units, whatever its type.
        // They are written over the local bomb record and must come back equal.
        const exchange::Units u = exchange::readUnits(cloud, 0);
        checkUnits(u);
        const std::string written = exchange::writeUnits(local, record, u);
        check(exchange::readUnits(written, record) == u);
    }
}

// What a whole-string check passes holds only values in range.
void checkSaves(std::string_view s) {
    // A true result means the string is refused, and then nothing is claimed about its fields.
    if (!exchange::badLevels(s)) {
        for (int level = 0; level < kLevelsPerStage; ++level) {
            const double stars = field(s, level, 1), wpm = field(s, level, 3);
            check(stars >= 0 && stars <= exchange::kMaxLevelStars);
            check(wpm >= 0 && wpm <= exchange::kMaxWpm);
        }
    }
    if (!exchange::badStages(s))
        for (int stage = 0; stage < kStageCount; ++stage)
            check(records::leadingInt(fieldText(s, stage, 4)) == kLevelsPerStage);
    if (!exchange::badPowerups(s)) {
        const auto recs = exchange::split(s, ';');
        for (std::size_t r = 0; r < recs.size(); ++r) {
            const int type = records::leadingInt(fieldText(s, static_cast<int>(r), 1));
            check(isPowerupType(type));
            const double renew = field(s, static_cast<int>(r), 2);
            // There is no slack here, unlike after a merge, since the number is read straight from
            // the string that was passed.
            check(renew > 0 && renew <= startingRenewTime(type));
            checkUnits(exchange::readUnits(s, static_cast<int>(r)));
        }
    }
    if (!exchange::badStars(s)) {
        const int stars = records::leadingInt(s);
        check(stars >= 0 && stars <= exchange::kMaxTotalStars);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    // One byte gives both choices, with stages from -1 to 7 so that some may lie outside the
    // game's. Byte 48 gives kind 0, then 48 / 3 = 16, 16 % 9 = 7, and stage 6.
    const int stage = static_cast<int>(data[0] / 3 % 9) - 1;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Only the first bar separates: "a|b|c" gives local "a" and cloud "b|c". With no bar,
    // everything is local and the cloud string is empty.
    const std::size_t bar = rest.find('|');
    const std::string_view local = rest.substr(0, bar);
    const std::string_view cloud =
        bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);

    if (kind == 0) checkLevels(local, cloud, stage);
    if (kind == 1) checkStages(local, cloud);
    if (kind == 2) checkPowerups(local, cloud);
    // Runs for every kind, so the whole-string checks see each input's cloud part.
    checkSaves(cloud);
    return 0;
}
