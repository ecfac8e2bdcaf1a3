#pragma once

#include <string>
#include <vector>

#include "data/KXDBController.h"

/// The practice level: a short paragraph of the player's most-missed words, played by the
/// level in its practice form (KXGameLayer::createPracticeScene). It takes no life and keeps no
/// level record, star or coin; its history row is marked practice.
///
///     if (hasPracticeWords()) playPracticeLevel();
namespace quill::practice {

/// How many of the most-missed words a practice level draws on, and how long it is.
inline constexpr int kWordsDrawn = 12;
inline constexpr int kParagraphWords = 24;

/// `missed` (most missed first) repeated in order up to kParagraphWords; empty for none.
std::vector<std::string> paragraph(const std::vector<KXDBController::WordMisses>& missed);
/// The paragraph of the player's stored misses.
std::vector<std::string> storedParagraph();
bool hasPracticeWords();

}  // namespace quill::practice

/// Starts the practice level with no powerups (owned ones are not spent on practice).
void playPracticeLevel();
