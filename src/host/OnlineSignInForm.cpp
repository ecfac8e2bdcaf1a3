#include "host/OnlineSignInForm.h"

#include <utility>

#include "engine/backend/InputEvent.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/TextField.h"
#include "host/HostDialog.h"

namespace quill {

namespace {

// The host's own dialog, in the look of the store's (host/HostDialog.h).
constexpr engine::Color4B kFieldBack{255, 255, 255, 255};
constexpr engine::Color3B kRefused{170, 40, 30};
constexpr engine::Size kPanelSize{620, 520};
constexpr engine::Size kFieldSize{520, 64};
constexpr engine::Size kButtonSize{176, 72};

engine::RefPtr<engine::MenuItemSprite> button(const char* text, engine::Color4B colour,
                                              engine::MenuItemCallback callback) {
    auto item = host_dialog::button(text, colour, kButtonSize, 26, std::move(callback));
    item->setAnchorPoint({0, 0});
    return item;
}

}  // namespace

engine::RefPtr<OnlineSignInForm> OnlineSignInForm::create(OnEntry onEntry) {
    return engine::createAndInit<OnlineSignInForm>(std::move(onEntry));
}

OnlineSignInForm::OnlineSignInForm(OnEntry onEntry)
    : engine::ColorLayer(host_dialog::kDim, 768, 1024), onEntry_(std::move(onEntry)) {}

OnlineSignInForm::~OnlineSignInForm() = default;

bool OnlineSignInForm::init() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    setContentSize(size);
    setPosition(director->getVisibleOrigin());
    setName(kName);
    const engine::Vec2 centre{size.width / 2, size.height / 2};
    const engine::Vec2 corner{centre.x - kPanelSize.width / 2, centre.y - kPanelSize.height / 2};
    const float top = corner.y + kPanelSize.height;

    host_dialog::addPanel(this, corner, kPanelSize);

    auto title = engine::Label::create("Play online", host_dialog::kFont, 40);
    title->setColor(host_dialog::kText);
    title->setPosition(centre.x, top - 50);
    addChild(title.get(), 3);

    const auto field = [&](const char* caption, const char* placeholder, float y) {
        auto label = engine::Label::create(caption, host_dialog::kFont, 22);
        label->setColor(host_dialog::kNote);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(centre.x - kFieldSize.width / 2, y + kFieldSize.height / 2 + 18);
        addChild(label.get(), 3);
        auto back = engine::ColorLayer::create(kFieldBack, kFieldSize.width, kFieldSize.height);
        back->setPosition(centre.x - kFieldSize.width / 2, y - kFieldSize.height / 2);
        addChild(back.get(), 3);
        auto f = engine::TextField::create(placeholder, {kFieldSize.width - 24, kFieldSize.height},
                                           engine::TextAlignment::Left, host_dialog::kFont, 30);
        f->setTextColor({40, 36, 32, 255});
        f->setColorSpaceHolder({160, 154, 146, 255});
        f->setPosition(centre.x, y);
        addChild(f.get(), 4);
        return f.get();
    };
    name_ = field("User name", "your name", top - 160);
    password_ = field("Password", "at least 6 characters", top - 270);
    password_->setSecureTextEntry(true);

    auto message = engine::Label::create("", host_dialog::kFont, 22, {kPanelSize.width - 40, 0});
    message->setColor(kRefused);
    message->setPosition(centre.x, top - 345);
    addChild(message.get(), 3);
    message_ = message.get();

    auto cancel = button(kCancelLabel, host_dialog::kCancel,
                         [this](engine::MenuItem*) { enter(false, true); });
    auto make = button(kCreateLabel, {70, 110, 160, 255},
                       [this](engine::MenuItem*) { enter(true, false); });
    auto signIn = button(kSignInLabel, host_dialog::kConfirm,
                         [this](engine::MenuItem*) { enter(false, false); });
    const float row = corner.y + 30;
    const float gap = (kPanelSize.width - 3 * kButtonSize.width) / 4;
    cancel->setPosition(corner.x + gap, row);
    make->setPosition(corner.x + 2 * gap + kButtonSize.width, row);
    signIn->setPosition(corner.x + 3 * gap + 2 * kButtonSize.width, row);
    addChild(engine::Menu::create(cancel, make, signIn).get(), 5);

    auto* events = director->getEventDispatcher();
    auto modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 at = convertToNodeSpace(touch->getLocation());
        for (auto* f : {name_, password_}) {
            const engine::Vec2 p = f->getPosition();
            if (at.x >= p.x - kFieldSize.width / 2 && at.x <= p.x + kFieldSize.width / 2 &&
                at.y >= p.y - kFieldSize.height / 2 && at.y <= p.y + kFieldSize.height / 2)
                f->attachWithIME();
        }
        return true;
    };
    events->addEventListenerWithSceneGraphPriority(modal, this);
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](int, engine::Event* event) { event->stopPropagation(); };
    keys->onKeyReleased = [this](int code, engine::Event* event) {
        event->stopPropagation();
        if (code == engine::kKeyCodeBack) enter(false, true);
    };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    name_->attachWithIME();
    return true;
}

void OnlineSignInForm::onExit() {
    if (name_) name_->detachWithIME();
    if (password_) password_->detachWithIME();
    engine::ColorLayer::onExit();
    // Leaving with no answer (the scene went) is a cancel: the sign-in ends either way.
    if (onEntry_) enter(false, true);
}

void OnlineSignInForm::setMessage(const std::string& message) {
    message_->setString(message);
}

void OnlineSignInForm::fill(const std::string& name, const std::string& password) {
    name_->setString(name);
    password_->setString(password);
}

void OnlineSignInForm::press(bool create) {
    enter(create, false);
}

void OnlineSignInForm::dismiss() {
    onEntry_ = nullptr;
    removeFromParent();
}

void OnlineSignInForm::enter(bool create, bool cancelled) {
    if (!onEntry_) return;
    engine::RefPtr<OnlineSignInForm> keep(this);
    Entry e{name_->getString(), password_->getString(), create, cancelled};
    if (cancelled) {
        OnEntry last = std::move(onEntry_);
        onEntry_ = nullptr;
        last(e);
        return;
    }
    if (e.name.empty() || e.password.empty()) {
        setMessage("Type a user name and a password");
        return;
    }
    setMessage("");
    onEntry_(e);
}

}  // namespace quill
