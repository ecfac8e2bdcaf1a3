#pragma once

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"

class KXParagraph;

/// The level's paragraph: the shared KXParagraph made a child of `level` and laid out in
/// `panel`, with the words of `stage`/`levelNum` (from 0) in the chosen character's story and
/// the stage's hurdles over them; a practice level gets the player's most-missed words and no
/// hurdles, as it is about the words. When no words can be read the paragraph has none, and a
/// log line says why.
///
///     paragraph_ = addLevelParagraph(this, layout_.paragraphPanel, stage, level, false);
///     if (paragraph_->getTotalNumberOfWords() == 0) abandon();
KXParagraph* addLevelParagraph(engine::Node* level, engine::ColorLayer* panel, int stage,
                               int levelNum, bool practice);
