#include "host/SandboxPurchaseBox.h"

#include <utility>

#include "data/ShopPacks.h"
#include "engine/backend/InputEvent.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"

namespace quill {

namespace {

// The platform's dialog, not the game's: the default font and plain colours, no pack art.
constexpr const char* kFont = "";
constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr engine::Color4B kPanel{246, 243, 236, 255};
constexpr engine::Color4B kPanelEdge{120, 112, 100, 255};
constexpr engine::Color3B kText{40, 36, 32};
constexpr engine::Color3B kNote{110, 104, 96};
constexpr engine::Size kPanelSize{580, 300};
constexpr engine::Size kButtonSize{220, 76};
constexpr float kEdge = 3;

engine::RefPtr<engine::Node> buttonFace(const char* text, engine::Color4B colour) {
    auto face = engine::ColorLayer::create(colour, kButtonSize.width, kButtonSize.height);
    auto label = engine::Label::create(text, kFont, 34);
    label->setPosition(kButtonSize.width / 2, kButtonSize.height / 2);
    face->addChild(label.get());
    return face;
}

engine::RefPtr<engine::MenuItemSprite> button(const char* text, engine::Color4B colour,
                                              engine::MenuItemCallback callback) {
    const engine::Color4B pressed{static_cast<std::uint8_t>(colour.r * 3 / 4),
                                  static_cast<std::uint8_t>(colour.g * 3 / 4),
                                  static_cast<std::uint8_t>(colour.b * 3 / 4), colour.a};
    return engine::MenuItemSprite::create(buttonFace(text, colour).get(),
                                          buttonFace(text, pressed).get(), std::move(callback));
}

}  // namespace

engine::RefPtr<SandboxPurchaseBox> SandboxPurchaseBox::create(const std::string& productId,
                                                              OnAnswer onAnswer) {
    return engine::createAndInit<SandboxPurchaseBox>(productId, std::move(onAnswer));
}

std::string SandboxPurchaseBox::question(const std::string& productId) {
    return "Buy " + packName(productId) + "?";
}

SandboxPurchaseBox::SandboxPurchaseBox(std::string productId, OnAnswer onAnswer)
    : engine::ColorLayer(kDim, 768, 1024),
      productId_(std::move(productId)),
      onAnswer_(std::move(onAnswer)) {}

bool SandboxPurchaseBox::init() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    setContentSize(size);
    setPosition(director->getVisibleOrigin());
    setName(kName);
    // Children use the visible screen's own coordinates from here on.
    const engine::Vec2 centre{size.width / 2, size.height / 2};
    const engine::Vec2 corner{centre.x - kPanelSize.width / 2, centre.y - kPanelSize.height / 2};

    auto edge = engine::ColorLayer::create(kPanelEdge, kPanelSize.width + 2 * kEdge,
                                           kPanelSize.height + 2 * kEdge);
    edge->setPosition(corner.x - kEdge, corner.y - kEdge);
    addChild(edge.get(), 1);
    auto panel = engine::ColorLayer::create(kPanel, kPanelSize.width, kPanelSize.height);
    panel->setPosition(corner);
    addChild(panel.get(), 2);

    auto note = engine::Label::create("Sandbox store", kFont, 24);
    note->setColor(kNote);
    note->setPosition(centre.x, corner.y + kPanelSize.height - 34);
    addChild(note.get(), 3);
    auto question = engine::Label::create(SandboxPurchaseBox::question(productId_), kFont, 40,
                                          {kPanelSize.width - 40, 0});
    question->setColor(kText);
    question->setPosition(centre.x, centre.y + 30);
    addChild(question.get(), 3);

    auto cancel = button(kCancelLabel, {128, 120, 110, 255},
                         [this](engine::MenuItem*) { answer(Answer::kCancel); });
    auto buy =
        button(kBuyLabel, {46, 139, 87, 255}, [this](engine::MenuItem*) { answer(Answer::kBuy); });
    const float row = corner.y + 30;
    cancel->setPosition(centre.x - kButtonSize.width - 20, row);
    buy->setPosition(centre.x + 20, row);
    cancel->setAnchorPoint({0, 0});
    buy->setAnchorPoint({0, 0});
    buy->setMainAction(true);
    addChild(engine::Menu::create(cancel, buy).get(), 4);

    auto* events = director->getEventDispatcher();
    // Modal: what the buttons do not take ends here, never on the screen below.
    setKeyScope(engine::KeyScope::kModal);
    auto modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    events->addEventListenerWithSceneGraphPriority(modal, this);
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](int code, engine::Event* event) {
        if (code == engine::kKeyCodeBack) event->stopPropagation();
    };
    keys->onKeyReleased = [this](int code, engine::Event* event) {
        if (code != engine::kKeyCodeBack) return;
        event->stopPropagation();
        answer(Answer::kCancel);
    };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void SandboxPurchaseBox::onExit() {
    engine::ColorLayer::onExit();
    // Leaving unanswered means the scene went: the purchase cannot be confirmed any more.
    if (onAnswer_) answer(Answer::kGone);
}

void SandboxPurchaseBox::dismiss() {
    onAnswer_ = nullptr;
    removeFromParent();
}

void SandboxPurchaseBox::answer(Answer answer) {
    OnAnswer onAnswer = std::move(onAnswer_);
    onAnswer_ = nullptr;
    if (!onAnswer) return;
    engine::RefPtr<SandboxPurchaseBox> keep(this);
    // A scene that is leaving takes the box with it; only a chosen answer removes it.
    if (answer != Answer::kGone) removeFromParent();
    onAnswer(answer);
}

}  // namespace quill
