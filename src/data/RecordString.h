#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Pure functions over the progress record strings: records separated by ';', fields by ','.
/// Records are counted from 0, fields within a record from 1. Nothing here touches a store, so
/// the rules can be tested and fuzzed on their own; KXDBController reads and writes the strings.
namespace quill::records {

/// C's leading-number rule, decimal only and locale-free: leading blanks and a sign are taken,
/// text after the number is ignored, no number reads 0. Results saturate instead of wrapping.
double leadingReal(std::string_view text);
int leadingInt(std::string_view text);
/// Truncates toward zero into the int range (out-of-range values saturate).
int truncateToInt(double value);
/// Narrows to float, saturating at the largest finite float.
float toFloat(double value);

/// "%d" and "%0.2f", the two number formats the record strings use.
std::string formatInt(int value);
std::string formatReal(float value);

/// Index of the first character of `field` in `record`, or npos when the string has no such
/// field. A field with no first character (the string ends where it would start) is missing.
std::size_t fieldStart(std::string_view s, int record, int field);

/// Text of the field up to the next `stop` character or the end of the string; empty when
/// missing. The stop is ',' for every field but the powerup status, which runs to ';'.
std::string_view fieldText(std::string_view s, int record, int field, char stop = ',');

/// Index of the first record whose first field, read as an integer, equals `type`; -1 if none.
int findPowerupRecord(std::string_view s, int type);

/// Copy of `s` with the wanted field replaced by `value`: copying stops at the field's first
/// character and resumes at the next ',', ';' or ':' (kept). `s` unchanged when missing.
std::string replaceField(std::string_view s, int record, int field, std::string_view value);

/// Appends `record`, preceded by ';' when `s` is longer than `separatorAfterLength` characters
/// (powerup records use 0, stage records 1).
std::string appendRecord(std::string s, std::string_view record, std::size_t separatorAfterLength);

/// Record texts as they are inserted.
std::string powerupRecord(int type, float renewTime, int status);
std::string stageRecord(int stars, float wpm, int status, int levels);
/// Twelve level records: 0 stars, level 0 open and the rest locked, WPM 0.00.
std::string defaultLevelRecords();

}  // namespace quill::records
