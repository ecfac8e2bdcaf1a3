#pragma once

#include <functional>

#include "engine/base/Color.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"

/// The level's fixed furniture for a stage: the background, the paragraph board with its
/// (invisible) panel the words are laid out in, the input box with the text field over it and
/// the WPM panel beside it. Everything is added to `level`; the pointers are non-owning.
///
/// The backdrop is an empty node drawn right after the background, so whatever it holds lies
/// under the furniture (and the HUD and the coach's keyboard, added to the level later): the
/// weather and the screen-filling powerup effects go there, so none of them hides the text.
struct LevelLayout {
    engine::Sprite* background = nullptr;
    engine::Node* backdrop = nullptr;
    engine::Sprite* paragraphBoard = nullptr;
    engine::ColorLayer* paragraphPanel = nullptr;
    engine::Menu* inputMenu = nullptr;
    engine::MenuItemSprite* inputBox = nullptr;
    engine::Sprite* wpmPanel = nullptr;
    engine::Label* wpmLabel = nullptr;
    engine::TextField* textField = nullptr;
};

/// Builds the layout of `stage` (from 0) in `level`, whose window is `winSize`. Touching the
/// input box calls `onInputTouched`; the field's typing goes to `delegate`. The tags given are
/// the ones tests and replays find the input menu, text field and WPM label by.
struct LevelLayoutTags {
    int inputMenu, textField, wpmLabel;
};
LevelLayout buildLevelLayout(engine::Layer* level, engine::Size winSize, int stage,
                             engine::Color3B textColor, LevelLayoutTags tags,
                             std::function<void()> onInputTouched,
                             engine::TextFieldDelegate* delegate);

/// The WPM as the panel shows it: two decimals.
std::string wpmText(float wpm);
