#include "engine/scene/Toast.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr const char* kStepKey = "toast";
constexpr float kPadX = 36;
constexpr float kPadY = 18;
constexpr float kMargin = 40;  // from each side of the visible area, at the widest

// The toast showing is held here, and its steps are scheduled on this target rather than on
// the node: a node's callbacks stop while it is out of a running scene, as it is for the
// moment between two scenes that it crosses.
struct Holder : Ref {
    RefPtr<Toast> shown;
};
Holder& holder() {
    // Never freed (the scheduler's references to it come and go; this one stays): a toast left
    // at exit must not outlive the Director it would unschedule from.
    static Holder* const held = [] {
        auto* h = new Holder;
        h->retain();
        return h;
    }();
    return *held;
}

}  // namespace

Toast::Toast(std::string text) : text_(std::move(text)) {}

Toast* Toast::show(const std::string& text, const Look& look) {
    auto* director = Director::getInstance();
    if (!director->getRunningScene()) return nullptr;
    dismiss();
    RefPtr<Toast> toast(new Toast(text));
    if (!toast->build(look)) return nullptr;
    holder().shown = toast;
    director->getScheduler()->schedule(
        [](float dt) {
            if (Toast* t = current()) t->step(dt);
        },
        &holder(), kStepKey, 0, kRepeatForever, 0, false);
    toast->step(0);
    return toast.get();
}

Toast* Toast::current() {
    Holder& h = holder();
    // A Director reset (a test's fresh start) drops the steps and the scene under a toast.
    if (h.shown && !Director::getInstance()->getScheduler()->isScheduled(kStepKey, &h))
        h.shown = nullptr;
    return h.shown.get();
}

void Toast::dismiss() {
    Director::getInstance()->getScheduler()->unschedule(kStepKey, &holder());
    if (auto toast = std::move(holder().shown)) toast->removeFromParent();
}

bool Toast::build(const Look& look) {
    if (!Node::init()) return false;
    setName(kName);
    setCascadeOpacityEnabled(true);
    auto* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();

    const float widest = visible.width - 2 * kMargin - 2 * kPadX;
    auto label = Label::create(text_, look.font, look.size);
    // A line too long for the screen wraps inside the strip rather than running off it.
    if (label->getContentSize().width > widest) label->setDimensions(widest, 0);
    label->setColor(look.text);
    const Size text = label->getContentSize();
    const Size strip{text.width + 2 * kPadX, text.height + 2 * kPadY};
    setContentSize(strip);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(origin.x + visible.width / 2, origin.y + kHeightShare * visible.height);

    auto back = ColorLayer::create(look.strip, strip.width, strip.height);
    addChild(back.get());
    label->setPosition(strip.width / 2, strip.height / 2);
    addChild(label.get(), 1);
    label_ = label.get();
    return true;
}

void Toast::step(float dt) {
    RefPtr<Toast> keep(this);  // dismiss() lets go of the toast, which is still stepping
    age_ += dt;
    if (age_ >= kShowSeconds + kFadeSeconds) {
        dismiss();
        return;
    }
    const float fade = std::clamp((age_ - kShowSeconds) / kFadeSeconds, 0.0f, 1.0f);
    setOpacity(static_cast<std::uint8_t>(255.0f * (1.0f - fade) + 0.5f));
    Scene* running = Director::getInstance()->getRunningScene();
    if (running && getParent() != running) {
        removeFromParentAndCleanup(false);
        running->addChild(this, kZOrder);
    }
}

}  // namespace engine
