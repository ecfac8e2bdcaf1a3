#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine::plist {

/// Reads an XML or binary property list found through FileUtils (or at an absolute path).
/// A missing or malformed file gives a null Value and one log line naming the file.
Value readFile(const std::string& nameOrPath);
/// Same for bytes already in memory; `nameForLog` names them in the log line.
Value readBytes(const std::vector<std::uint8_t>& bytes, const std::string& nameForLog);
/// Writes `value` as an XML plist; false when the file cannot be written.
bool writeXmlFile(const Value& value, const std::string& path);

}  // namespace engine::plist
