// libFuzzer target for the record-string rules behind KXDBController's getters and updaters.
// Input: 7 bytes of parameters (record, field, type, a 32-bit value) then the record string.
// Every property checked here must hold for any string the settings store might hand back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/RecordString.h"

namespace records = quill::records;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(';', start);
        out.push_back(
            s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

void checkNumbers(std::string_view s) {
    const double real = records::leadingReal(s);
    check(!std::isnan(real));
    records::leadingInt(s);
    records::truncateToInt(real);
    check(std::isfinite(records::toFloat(real)));
}

// Replacing a field changes that field of that record only, and reads back as the new value.
void checkReplace(std::string_view s, int record, int field, const std::string& value) {
    const std::string out = records::replaceField(s, record, field, value);
    const std::size_t start = records::fieldStart(s, record, field);
    if (start == std::string_view::npos) {
        check(out == s);
        return;
    }
    check(out.compare(0, start, s.substr(0, start)) == 0);
    check(out.compare(start, value.size(), value) == 0);
    check(records::fieldStart(out, record, field) == start);
    check(records::leadingReal(records::fieldText(out, record, field)) ==
          records::leadingReal(value));

    const auto before = split(s), after = split(out);
    check(before.size() == after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        if (static_cast<int>(i) != record) check(before[i] == after[i]);
}

// The record found is the first whose first field reads as the type; a record counts only when
// it has a first character (an empty record at the very end does not).
void checkPowerup(std::string_view s, int type, float renew) {
    const auto recs = split(s);
    const auto matches = [&](std::size_t i) {
        return !(i + 1 == recs.size() && recs[i].empty()) && records::leadingInt(recs[i]) == type;
    };
    const int record = records::findPowerupRecord(s, type);
    for (int i = 0; i < (record < 0 ? static_cast<int>(recs.size()) : record); ++i)
        check(!matches(static_cast<std::size_t>(i)));
    if (record < 0) return;
    check(static_cast<std::size_t>(record) < recs.size() && matches(record));
    const std::string out = records::replaceField(s, record, 2, records::formatReal(renew));
    check(records::findPowerupRecord(out, type) == record);
    checkNumbers(records::fieldText(out, record, 3, ';'));
}

void checkAppend(std::string_view s, int type, float renew, int status) {
    const std::string out =
        records::appendRecord(std::string(s), records::powerupRecord(type, renew, status), 0);
    const int last = static_cast<int>(split(out).size()) - 1;
    check(records::leadingInt(records::fieldText(out, last, 1)) == type);
    check(records::leadingReal(records::fieldText(out, last, 2)) ==
          records::leadingReal(records::formatReal(renew)));
    check(records::leadingInt(records::fieldText(out, last, 3, ';')) == status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const int record = static_cast<int>(data[0] % 16) - 1;
    const int field = static_cast<int>(data[1] % 6);
    const int type = static_cast<std::int8_t>(data[2]);
    std::int32_t value;
    std::memcpy(&value, data + 3, sizeof value);
    float renew;
    std::memcpy(&renew, data + 3, sizeof renew);
    const std::string_view s(reinterpret_cast<const char*>(data + 7), size - 7);

    checkNumbers(s);
    for (const char stop : {',', ';'}) checkNumbers(records::fieldText(s, record, field, stop));
    checkReplace(s, record, field, records::formatInt(value));
    checkReplace(s, record, field, records::formatReal(renew));
    checkPowerup(s, type, renew);
    checkAppend(s, type, renew, value);
    return 0;
}
