#include "screens/StandInScreens.h"

#include <cctype>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "screens/KXSettingDelegate.h"
#include "screens/KXShopDelegate.h"

namespace StandInScreens {

namespace {

constexpr const char* kTitleFont = "QuillFont_1.TTF";
constexpr const char* kTextFont = "QuillFont_2.TTF";
constexpr engine::Color3B kTitleColor{207, 151, 74};
constexpr engine::Color3B kTextColor{237, 231, 197};

engine::RefPtr<engine::MenuItemSprite> textButton(const std::string& text,
                                                  engine::MenuItemCallback callback) {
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
    parent->addChild(label.get(), 2);
}

/// "StageSelection" -> "Stage Selection": scene names read as headings.
std::string heading(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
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
        auto* director = engine::Director::getInstance();
        const engine::Size size = director->getVisibleSize();
        const engine::Vec2 origin = director->getVisibleOrigin();
        KXZSessionController::sharedInstence()->addToScene(this);

        addChild(engine::ColorLayer::create({40, 28, 22, 255}).get(), 0);
        addCentredLabel(this, heading(title_), kTitleFont, 72, kTitleColor,
                        {size.width / 2, origin.y + size.height * 0.62f});
        addCentredLabel(this, "This screen arrives in a later build.", kTextFont, 30, kTextColor,
                        {size.width / 2, origin.y + size.height * 0.5f});

        auto back = textButton(backLabel_, [this](engine::MenuItem*) { leave(); });
        back->setTag(kStandInBackTag);
        back->setPosition(size.width / 2, origin.y + size.height * 0.35f);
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

/// Stands in for the shop overlay until the shop exists: it offers nothing to buy, only the
/// way out the real shop has.
class StandInShop : public engine::ColorLayer {
public:
    explicit StandInShop(KXShopDelegate* delegate)
        : engine::ColorLayer({0, 0, 0, 160}, 768, 1024), delegate_(delegate) {}

    bool init() override {
        auto* director = engine::Director::getInstance();
        const engine::Size size = director->getVisibleSize();
        const engine::Vec2 origin = director->getVisibleOrigin();
        setContentSize(size);
        setPosition(origin);
        // Children use the visible screen's own coordinates from here on.
        const engine::Vec2 centre{size.width / 2, size.height / 2};
        auto panel = engine::ColorLayer::create({40, 28, 22, 255}, 640, 420);
        panel->setPosition(centre.x - 320, centre.y - 230);
        addChild(panel.get(), 1);
        addCentredLabel(this, kShopTitle, kTitleFont, 72, kTitleColor,
                        {centre.x, centre.y + 0.1f * size.height});
        addCentredLabel(this, "Coin and diamond packs come in a later build.", kTextFont, 30,
                        kTextColor, {centre.x, centre.y});
        auto back = textButton("Back", [this](engine::MenuItem*) { close(); });
        back->setTag(kShopBackTag);
        back->setPosition(centre.x, centre.y - 0.15f * size.height);
        addChild(engine::Menu::create(back).get(), 3);

        // Modal, as the shop is: a touch its back button does not take ends here.
        auto modal = engine::EventListenerTouchOneByOne::create();
        modal->setSwallowTouches(true);
        modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, this);
        return true;
    }

private:
    void close() {
        KXSoundController::getSharedInstance()->playBackSound();
        KXShopDelegate* delegate = delegate_;
        removeFromParent();
        if (delegate) delegate->didCancelShop();
    }

    KXShopDelegate* delegate_;
};

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title, std::string backTo,
                                          std::string backLabel) {
    auto scene = engine::Scene::create();
    scene->setName(title);
    if (auto page =
            engine::createAndInit<StandInPage>(title, std::move(backTo), std::move(backLabel)))
        scene->addChild(page.get());
    return scene;
}

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title) {
    return makeStandIn(title, quill::screen::kLevelMap, kBackLabel);
}

engine::RefPtr<StandInSettings> StandInSettings::create() {
    return engine::createAndInit<StandInSettings>();
}

bool StandInSettings::init() {
    if (!engine::Layer::init()) return false;
    auto panel = engine::Sprite::createWithSpriteFrameName("settingBackground.png");
    const engine::Size size = panel->getContentSize();
    setContentSize(size);
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get());
    addCentredLabel(this, kSettingsTitle, kTitleFont, 60, kTextColor,
                    {size.width / 2, size.height * 0.8f});
    auto note = engine::Label::create("This panel arrives in a later build.", kTextFont, 30,
                                      {size.width * 0.8f, 0});
    note->setColor(kTextColor);
    note->setPosition(size.width / 2, size.height * 0.55f);
    addChild(note.get(), 2);

    auto back = textButton("Back", [this](engine::MenuItem*) {
        KXSoundController::getSharedInstance()->playBackSound();
        removeSettings();
    });
    back->setTag(kSettingsBackTag);
    back->setPosition(size.width / 2, size.height * 0.3f);
    addChild(engine::Menu::create(back).get(), 3);
    return true;
}

void StandInSettings::presentSettings() {
    if (presented_) return;
    presented_ = true;
    // Each slide goes from where the opener put it to one width right and back, however
    // often it runs or is cut short.
    if (!hasHome_) {
        home_ = getPosition();
        hasHome_ = true;
    }
    stopAllActions();
    runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(0.5f, {home_.x + getContentSize().width, home_.y})));
}

void StandInSettings::removeSettings() {
    presented_ = false;
    if (delegate_) delegate_->backbuttonPressed();
    stopAllActions();
    if (hasHome_) runAction(engine::MoveTo::create(0.3f, home_));
}

engine::RefPtr<engine::Layer> makeShopOverlay(KXShopDelegate* delegate) {
    return engine::createAndInit<StandInShop>(delegate);
}

}  // namespace StandInScreens
