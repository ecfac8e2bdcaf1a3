#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/BalanceBar.h"
#include "app/FocusOrder.h"
#include "app/MemoryReport.h"
#include "app/ScreenFrame.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Toast.h"

/// The screen kit: what every screen is built from. A screen takes the visible area once
/// (ScreenFrame, app/ScreenFrame.h) and places its pieces by named anchors, edges and insets
/// of it; it makes them with the helpers below (a label in the house font, an atlas sprite, a
/// button, its back button, its title, a row of buttons), shows the balances with a BalanceBar
/// and lists its buttons in a FocusOrder for the keyboard. Every helper that adds a node
/// returns a raw pointer: the parent holds the node.
namespace quill {

/// What every screen's scene factory returns: a new scene holding a new `Screen` from its
/// `create()`; in verbose mode the memory it takes is logged once it runs (MemoryReport.h). A
/// screen that fails to build still yields a scene, only an empty one, since every caller hands the
/// result straight to replaceScene.
///
///     engine::RefPtr<engine::Scene> KXZMapLayer::createScene() { return sceneOf<KXZMapLayer>(); }
template <typename Screen>
engine::RefPtr<engine::Scene> sceneOf() {
    auto scene = engine::Scene::create();
    if (auto screen = Screen::create()) scene->addChild(screen.get());
    reportMemorySoon();
    return scene;
}

/// The same, named `name` (the screen's navigation name, which tests and replays read).
template <typename Screen>
engine::RefPtr<engine::Scene> sceneOf(const std::string& name) {
    auto scene = sceneOf<Screen>();
    scene->setName(name);
    return scene;
}

/// A full-screen picture is scaled on the vertical axis only, so that its height is the
/// screen's; one that did not load (no height) is left as it is.
inline void fitToScreenHeight(engine::Node& picture, float screenHeight) {
    const float height = picture.getContentSize().height;
    if (height > 0) picture.setScaleY(screenHeight / height);
}

/// A screen's background: the picture `file` centred on the visible area at `origin` of
/// `size`, fitted to its height and added to `screen` at `z`. Non-owning; the screen holds it.
///
///     background_ = addScreenBackground(*this, "mainMenuBackground.png", origin_, winSize_);
inline engine::Sprite* addScreenBackground(engine::Node& screen, const std::string& file,
                                           engine::Vec2 origin, engine::Size size, int z = 0) {
    auto background = engine::Sprite::create(file);
    background->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    fitToScreenHeight(*background, size.height);
    screen.addChild(background.get(), z);
    return background.get();
}

// --- Text ---

/// `format` (printf's) filled in with `values`, as a label's text: 63 characters at most.
///
///     quill::formatted("Level %d", level + 1)
template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

/// The house's two faces: the display face (titles, figures) and the text face (captions,
/// lines of text).
enum class HouseFont { kDisplay, kText };
/// The font file of `font`.
const char* houseFontFile(HouseFont font);

/// How a label looks: its size, face, tint and anchor point (by default a label's own:
/// untinted, anchored at its centre).
struct TextStyle {
    float size;
    HouseFont font = HouseFont::kDisplay;
    engine::Color3B colour = engine::Color3B::WHITE;
    engine::Vec2 anchor{0.5f, 0.5f};

    constexpr TextStyle anchoredAt(engine::Vec2 point) const {
        TextStyle style = *this;
        style.anchor = point;
        return style;
    }
    constexpr TextStyle tinted(engine::Color3B tint) const {
        TextStyle style = *this;
        style.colour = tint;
        return style;
    }
};

/// `text` as a label in `style`.
///
///     auto title = quill::houseLabel("Level 3", {40});
engine::RefPtr<engine::Label> houseLabel(const std::string& text, const TextStyle& style);
/// The same, added to `parent` at `at` and `z`.
engine::Label* addHouseLabel(engine::Node& parent, const std::string& text, const TextStyle& style,
                             engine::Vec2 at, int z = 0);

/// A short confirmation that fades (engine::Toast) in the house's text face, over whatever
/// screen shows: "Bought 10 diamonds.", "Request sent."
engine::Toast* showToast(const std::string& text);

// --- Pictures and buttons ---

/// The atlas frame `frame` as a sprite added to `parent` at `at` and `z`.
engine::Sprite* addFrameSprite(engine::Node& parent, const std::string& frame, engine::Vec2 at,
                               int z = 0);
/// The size of the atlas frame `frame`, as a sprite of it takes (a missing frame's stand-in's).
engine::Size frameSize(const std::string& frame);

/// The atlas frame `frame` as a button, alike at rest and pressed, carrying `tag`.
engine::RefPtr<engine::MenuItemSprite> frameButton(const std::string& frame, int tag,
                                                   engine::MenuItemCallback onTap);

/// A screen's back button: the frame `button` carrying `tag`, its top-left corner `inset` in
/// from the visible area's (ScreenFrame::topLeft), in a menu of its own added to `screen` at
/// `z`. Returns the menu, which the screen shuts as it leaves.
///
///     backMenu_ = quill::addBackButton(*this, frame, "backButton.png", {50, 50}, kBackTag,
///                                      [this](engine::MenuItem*) { goBack(); }, kBackMenuZOrder);
engine::Menu* addBackButton(engine::Node& screen, const ScreenFrame& frame,
                            const std::string& button, engine::Vec2 inset, int tag,
                            engine::MenuItemCallback onTap, int z);

/// A titled screen's title: the plank `plank` centred across, `gap` under the visible top, at
/// `z`, and `text` in `style` on it, `drop` below its centre (onto the plank's face), at z + 1.
struct Title {
    engine::Sprite* plank;
    engine::Label* text;
};
Title addTitle(engine::Node& screen, const ScreenFrame& frame, const std::string& plank, float gap,
               const std::string& text, const TextStyle& style, float drop, int z);

/// Lays `items` out side by side at height `y`, `gap` apart, the row centred on `centreX` as
/// if every item were as wide as the first (so a row of like buttons is centred whichever of
/// them shows).
void layOutRow(const std::vector<engine::RefPtr<engine::MenuItem>>& items, float centreX, float y,
               float gap = 0);
/// The same row in a menu of its own, added to `screen` at `z`; returns the menu.
engine::Menu* addButtonRow(engine::Node& screen,
                           const std::vector<engine::RefPtr<engine::MenuItem>>& items,
                           float centreX, float y, float gap, int z);

}  // namespace quill
