#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Font files found through fontconfig, so the game names families and characters, never paths.
namespace fontmatch {

/// The file fontconfig picks for `family`, its nearest font when that family is not installed;
/// empty when fontconfig has no font at all.
std::string nearestFile(const char* family);

/// The file of `family` itself (a fontconfig pattern: "Liberation Serif:bold"); empty when that
/// family is not installed (no stand-in).
std::string installedFile(const char* family);

/// A font file that has a glyph for `codepoint`, preferring the system's sans-serif; empty when
/// no installed font has one.
std::string fileCovering(std::uint32_t codepoint);

}  // namespace fontmatch

}  // namespace engine
