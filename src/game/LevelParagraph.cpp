#include "game/LevelParagraph.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/Plist.h"
#include "engine/service/SettingsStore.h"
#include "game/KXParagraph.h"
#include "game/ParagraphText.h"
#include "game/PracticeLevel.h"

namespace {

constexpr float kParagraphMargin = 50;

}  // namespace

KXParagraph* addLevelParagraph(engine::Node* level, engine::ColorLayer* panel, int stage,
                               int levelNum, bool practice) {
    // A level opened by name over a running one is built before the older goes: the shared
    // paragraph is still that level's child, and goes with it, so this level takes a new one.
    if (KXParagraph::getSharedInstance()->getParent()) KXParagraph::releaseParagraph();
    KXParagraph* paragraph = KXParagraph::getSharedInstance();
    level->addChild(paragraph);
    const int character = engine::SettingsStore::getInstance()->getIntegerForKey("CHARACTER", 1);
    const std::vector<std::string> words =
        practice ? quill::practice::storedParagraph()
                 : paragraphWords(engine::plist::readFile("ParagraphText.plist"), stage, levelNum,
                                  character);
    paragraph->setParagraphText(words);
    engine::logVerbose("Paragraph Set");
    paragraph->showTextInLayer(panel, kParagraphMargin, kParagraphMargin);
    if (!words.empty() && !practice) paragraph->setCurrentStageAndLevel(stage + 1, levelNum + 1);
    return paragraph;
}
