#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

/// The paragraphs of "ParagraphText.plist": a story line per character ("Story Line 1", "Story
/// Line 2"), in each a "Stage N" array (N from 0) of one string per level, words separated by
/// spaces.
///
///     auto words = paragraphWords(engine::plist::readFile("ParagraphText.plist"), 0, 3, 1);
///
/// The words of `stage`/`level` (from 0) in `character`'s story (2 reads the second line, any
/// other value the first), extra spaces dropped; empty, with a log line, when there is none.
std::vector<std::string> paragraphWords(const engine::Value& root, int stage, int level,
                                        int character);
