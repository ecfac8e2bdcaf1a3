#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine::plist {

/// Reads an XML or binary property list found through FileUtils (or at an absolute path).
/// A missing, malformed or hostile file gives a null Value and one log line naming the file and
/// the reason. Refused whole: keys or strings holding a NUL byte, a key repeated in one
/// dictionary, containers nested more than 64 deep, more than 1,000,000 values (counting each
/// use of a shared binary object), counts the bytes cannot hold, and files over 16 MiB.
Value readFile(const std::string& nameOrPath);
/// Same for bytes already in memory; `nameForLog` names them in the log line.
Value readBytes(const std::vector<std::uint8_t>& bytes, const std::string& nameForLog);
/// Writes `value` as an XML plist; false when the file cannot be written.
bool writeXmlFile(const Value& value, const std::string& path);

}  // namespace engine::plist
