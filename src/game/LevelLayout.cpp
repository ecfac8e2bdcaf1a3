/*
 * Places a stage's furniture by measuring each piece from one already placed: the board hangs from
 * the window, the panel and the input box follow the board, and the WPM panel and text field
 * follow the input box. The build order therefore matters. The returned pointers are good only
 * while the level keeps its children.
 */
#include "game/LevelLayout.h"

#include <cstdio>
#include <string>

#include "app/ScreenScene.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kWpmFontSize = 40;
constexpr float kFieldFontSize = 35;
constexpr int kInputMenuZ = 999;
// Above the input menu, so the typed text shows over its box, yet below the pause popup, which
// LevelPause adds at 99999.
constexpr int kTextFieldZ = 99995;

// `format` must hold exactly one %d. Stage 0 with "gpBackground_%d.png" gives
// "gpBackground_1.png"; a name longer than 63 characters is cut.
std::string frameForStage(const char* format, int stage) {
    char name[64];
    std::snprintf(name, sizeof name, format, stage + 1);
    return name;
}

}  // namespace

std::string wpmText(float wpm) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(wpm));
    return text;
}

LevelLayout buildLevelLayout(engine::Layer* level, engine::Size winSize, int stage,
                             engine::Color3B textColor, LevelLayoutTags tags,
                             std::function<void()> onInputTouched,
                             engine::TextFieldDelegate* delegate) {
    LevelLayout out;
    const float W = winSize.width, H = winSize.height;
    const int s = stage;

    out.background = quill::addScreenBackground(*level, frameForStage("gpBackground_%d.png", s),
                                                {0, 0}, winSize);
    auto backdrop = engine::Node::create();
    out.backdrop = backdrop.get();
    level->addChild(out.backdrop);

    auto board =
        engine::Sprite::createWithSpriteFrameName(frameForStage("textBackground_%d.png", s));
    board->setAnchorPoint({0.5f, 1});
    board->setPosition(W / 2, 0.88f * H);
    level->addChild(board.get());
    out.paragraphBoard = board.get();
    // Read only after the board is anchored and placed, as the pieces below are measured from it.
    // In a window 320 high, a board 100 high spans 181.6 to 281.6.
    const engine::Rect textBox = board->getBoundingBox();

    auto panel =
        engine::ColorLayer::create({255, 255, 255, 0}, textBox.size.width, textBox.size.height);
    // The board is placed by the middle of its top edge and the panel by its lower left corner, so
    // half the width and the full height come off.
    panel->setPosition(W / 2 - textBox.size.width / 2, board->getPositionY() - textBox.size.height);
    out.paragraphPanel = panel.get();
    level->addChild(out.paragraphPanel);

    const std::string fieldFrame = frameForStage("tfBackground_%d.png", s);
    // Both states use the same frame, so a press does not change the box's look. `onInputTouched`
    // must hold a function, since calling an empty one throws.
    auto inputBox = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(fieldFrame).get(),
        engine::Sprite::createWithSpriteFrameName(fieldFrame).get(),
        [touched = std::move(onInputTouched)](engine::MenuItem*) { touched(); });
    const engine::Size boxSize = inputBox->getContentSize();
    inputBox->setPosition(textBox.getMinX() + boxSize.width / 2,
                          textBox.getMinY() - 20 - boxSize.height / 2);
    out.inputBox = inputBox.get();
    auto menu = engine::Menu::create(inputBox);
    // With the menu at the origin, the box's position is also one in the level, so the WPM panel
    // and the text field can use it as it is.
    menu->setPosition(0, 0);
    out.inputMenu = menu.get();
    level->addChild(out.inputMenu, kInputMenuZ, tags.inputMenu);

    auto wpmPanel =
        engine::Sprite::createWithSpriteFrameName(frameForStage("wpmBackground_%d.png", s));
    // Lines up the right edges: a board ending at 440 and a panel 100 wide put the centre at 390.
    wpmPanel->setPosition(textBox.getMaxX() - wpmPanel->getContentSize().width / 2,
                          inputBox->getPositionY());
    level->addChild(wpmPanel.get());
    out.wpmPanel = wpmPanel.get();
    auto wpmLabel = engine::Label::create(wpmText(0), kFont, kWpmFontSize);
    wpmLabel->setColor(textColor);
    wpmLabel->setPosition(wpmPanel->getPosition());
    wpmLabel->setTag(tags.wpmLabel);
    out.wpmLabel = wpmLabel.get();
    level->addChild(out.wpmLabel);

    auto field = engine::TextField::create("", {boxSize.width - 80, boxSize.height},
                                           engine::TextAlignment::Left, kFont, kFieldFontSize);
    field->setSecureTextEntry(false);
    field->setPosition(inputBox->getPosition());
    field->setDelegate(delegate);
    out.textField = field.get();
    level->addChild(out.textField, kTextFieldZ, tags.textField);
    return out;
}
