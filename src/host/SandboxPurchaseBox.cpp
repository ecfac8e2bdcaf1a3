/*
 * Builds a modal box from a panel, two labels and two buttons, and turns a button, the back key or
 * the loss of the scene into one answer. All of these go through answer(), which empties the
 * stored callback before calling it. An empty callback thus marks a box that has answered or was
 * dismissed, and whatever happens to it later stays silent.
 */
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
#include "host/HostDialog.h"

namespace quill {

namespace {

// The platform's dialog, not the game's (host/HostDialog.h).
constexpr engine::Size kPanelSize{580, 300};
constexpr engine::Size kButtonSize{220, 76};

engine::RefPtr<engine::MenuItemSprite> button(const char* text, engine::Color4B colour,
                                              engine::MenuItemCallback callback) {
    return host_dialog::button(text, colour, kButtonSize, 34, std::move(callback));
}

}  // namespace

engine::RefPtr<SandboxPurchaseBox> SandboxPurchaseBox::create(const std::string& productId,
                                                              OnAnswer onAnswer) {
    return engine::createAndInit<SandboxPurchaseBox>(productId, std::move(onAnswer));
}

std::string SandboxPurchaseBox::question(const std::string& productId) {
    return "Buy " + packName(productId) + "?";
}

// The size given here holds only until init() sets the visible one.
SandboxPurchaseBox::SandboxPurchaseBox(std::string productId, OnAnswer onAnswer)
    : engine::ColorLayer(host_dialog::kDim, 768, 1024),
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
    // With a visible size of 768 by 1024 the centre is (384, 512) and this corner (94, 362).
    const engine::Vec2 corner{centre.x - kPanelSize.width / 2, centre.y - kPanelSize.height / 2};

    host_dialog::addPanel(this, corner, kPanelSize);

    auto note = engine::Label::create("Sandbox store", host_dialog::kFont, 24);
    note->setColor(host_dialog::kNote);
    note->setPosition(centre.x, corner.y + kPanelSize.height - 34);
    addChild(note.get(), 3);
    auto question = engine::Label::create(SandboxPurchaseBox::question(productId_),
                                          host_dialog::kFont, 40, {kPanelSize.width - 40, 0});
    question->setColor(host_dialog::kText);
    question->setPosition(centre.x, centre.y + 30);
    addChild(question.get(), 3);

    auto cancel = button(kCancelLabel, host_dialog::kCancel,
                         [this](engine::MenuItem*) { answer(Answer::kCancel); });
    auto buy = button(kBuyLabel, host_dialog::kConfirm,
                      [this](engine::MenuItem*) { answer(Answer::kBuy); });
    const float row = corner.y + 30;
    // Positions name each button's lower left corner, as the anchors below are zero. In a 768 wide
    // view Cancel spans 144 to 364 and Buy 404 to 624, which leaves 50 on either side of the
    // panel.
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
    // The press is only stopped, and the answer waits for the release: a box removed on the press
    // would no longer be there to keep the release from the screen below.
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
    // Cleared before the removal, since onExit() would otherwise report kGone.
    onAnswer_ = nullptr;
    removeFromParent();
}

void SandboxPurchaseBox::answer(Answer answer) {
    // Taken out before anything else happens: removeFromParent() below leads to onExit(), which
    // must find no callback, or it would answer a second time.
    OnAnswer onAnswer = std::move(onAnswer_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    onAnswer_ = nullptr;
    if (!onAnswer) return;
    // The parent may hold the last reference, so without this one the removal could destroy the
    // box while this method is still running.
    engine::RefPtr<SandboxPurchaseBox> keep(this);
    // A scene that is leaving takes the box with it; only a chosen answer removes it.
    if (answer != Answer::kGone) removeFromParent();
    // Called last and from the local copy, when the box is already out of the scene for a chosen
    // answer, so the callback may show another box.
    onAnswer(answer);
}

}  // namespace quill
