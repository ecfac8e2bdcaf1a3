/*
 * Builds placeholder scenes: a heading, a fixed line of text and one button over a plain
 * background. makeStandIn creates the scene and puts a StandInPage on it, which lays itself out in
 * init from the visible frame. The button and the back key both end in leave, which opens the
 * target screen by the name given at construction.
 */
#include "screens/StandInScreens.h"

#include <cctype>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace StandInScreens {

namespace {

const char* const kTitleFont = quill::houseFontFile(quill::HouseFont::kDisplay);
const char* const kTextFont = quill::houseFontFile(quill::HouseFont::kText);
constexpr engine::Color3B kTitleColor{207, 151, 74};
constexpr engine::Color3B kTextColor{237, 231, 197};
// Where the title, the line under it and the way back sit, as shares of the visible area.
constexpr quill::Anchor kTitleAt{0.5f, 0.62f};
// Shares grow upwards: in an area 1000 high the title is at 620, this line at 500 and the button
// at 350 above the lower edge.
constexpr quill::Anchor kTextAt{0.5f, 0.5f};
constexpr quill::Anchor kBackAt{0.5f, 0.35f};

engine::RefPtr<engine::MenuItemSprite> textButton(const std::string& text,
                                                  engine::MenuItemCallback callback) {
    // The two labels differ only in colour, so a press recolours the caption without moving it.
    auto normal = engine::Label::create(text, kTextFont, 40);
    normal->setColor(kTitleColor);
    auto pressed = engine::Label::create(text, kTextFont, 40);
    pressed->setColor(kTextColor);
    return engine::MenuItemSprite::create(normal.get(), pressed.get(), std::move(callback));
}

void addCentredLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                     engine::Color3B color, engine::Vec2 at) {
    auto label = engine::Label::create(text, font, size, {600, 0});
    label->setColor(color);
    label->setPosition(at);
    // Above the background at 0 and below the menu at 3.
    parent->addChild(label.get(), 2);
}

/// "StageSelection" -> "Stage Selection": scene names read as headings.
std::string heading(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A space goes in only where a capital follows a small letter: in "StageSelection" that is
        // the second S, index 5, after the e. A run of capitals stays together, so "FAQList" is
        // unchanged. The casts matter because the ctype calls are undefined for negative char
        // values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += name[i];
    }
    return out;
}

}  // namespace

/// The page shown for a screen still to come. Its one way on is the screen the real one leads
/// back to; mostly the level map, the screen the loop map -> level -> results revolves around.
class StandInPage : public engine::Layer {
public:
    StandInPage(std::string title, std::string backTo, std::string backLabel)
        : title_(std::move(title)), backTo_(std::move(backTo)), backLabel_(std::move(backLabel)) {}

    bool init() override {
        const quill::ScreenFrame frame = quill::ScreenFrame::visible();
        KXZSessionController::sharedInstence()->addToScene(this);

        addChild(engine::ColorLayer::create({40, 28, 22, 255}).get(), 0);
        addCentredLabel(this, heading(title_), kTitleFont, 72, kTitleColor, frame.at(kTitleAt));
        addCentredLabel(this, "This screen arrives in a later build.", kTextFont, 30, kTextColor,
                        frame.at(kTextAt));

        auto back = textButton(backLabel_, [this](engine::MenuItem*) { leave(); });
        back->setTag(kStandInBackTag);
        back->setPosition(frame.at(kBackAt));
        addChild(engine::Menu::create(back).get(), 3);

        quill::onBackKey(this, [this] { leave(); });
        return true;
    }

private:
    void leave() {
        KXSoundController::getSharedInstance()->playBackSound();
        quill::Navigation::open(backTo_);
    }

    std::string title_;
    std::string backTo_;
    std::string backLabel_;
};

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title, std::string backTo,
                                          std::string backLabel) {
    auto scene = engine::Scene::create();
    // The scene keeps the name as given; only the heading on the page is spaced out.
    scene->setName(title);
    // If the page cannot be built the scene stays empty, but the caller still gets a scene and not
    // null.
    if (auto page =
            engine::createAndInit<StandInPage>(title, std::move(backTo), std::move(backLabel)))
        scene->addChild(page.get());
    return scene;
}

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title) {
    return makeStandIn(title, quill::screen::kLevelMap, kBackLabel);
}

}  // namespace StandInScreens
