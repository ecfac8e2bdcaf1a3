#include "app/KeyboardFocus.h"

#include <algorithm>

#include "app/FocusOrder.h"
#include "engine/backend/InputEvent.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"

namespace quill {

namespace {

engine::RefPtr<KeyboardFocus>& current() {
    // Never destroyed, as the Director is not: the buttons it holds unregister from the
    // Director when they go, which must not happen during static destruction.
    static auto* focus = new engine::RefPtr<KeyboardFocus>;
    return *focus;
}

constexpr const char* kFrameKey = "keyboardFocus";
// Above 0: a screen's own key listeners (a page turned by an arrow) come first.
constexpr int kKeyPriority = 1;
// Below 0: a touch is seen before any button takes it, and never taken.
constexpr int kTouchPriority = -1;

// The innermost key scope `node` is in, or the root of its tree.
engine::Node* scopeOf(engine::Node* node) {
    engine::Node* root = node;
    for (engine::Node* p = node->getParent(); p; p = p->getParent()) {
        if (p->getKeyScope() != engine::KeyScope::kNone) return p;
        root = p;
    }
    return root;
}

bool menuTakesTouches(const engine::MenuItem& item) {
    const auto* menu = dynamic_cast<const engine::Menu*>(item.getParent());
    return menu && menu->isEnabled();
}

std::vector<engine::Rect> placesOf(const std::vector<engine::MenuItem*>& items) {
    std::vector<engine::Rect> places;
    places.reserve(items.size());
    for (const auto* item : items) places.push_back(engine::FocusRing::worldBounds(*item));
    return places;
}

// Scrolls the scroll view holding `item`, if any, until the item shows whole (or as much of
// it as fits).
void scrollIntoView(engine::MenuItem& item) {
    for (engine::Node* p = item.getParent(); p; p = p->getParent()) {
        auto* view = dynamic_cast<engine::ScrollView*>(p);
        if (!view) continue;
        const engine::Rect bounds = engine::FocusRing::worldBounds(item);
        const engine::Vec2 low = view->convertToNodeSpace({bounds.getMinX(), bounds.getMinY()});
        const engine::Vec2 high = view->convertToNodeSpace({bounds.getMaxX(), bounds.getMaxY()});
        const engine::Size size = view->getViewSize();
        engine::Vec2 offset = view->getContentOffset();
        if (high.y > size.height) offset.y -= high.y - size.height;
        if (low.y < 0) offset.y -= low.y;
        if (high.x > size.width) offset.x -= high.x - size.width;
        if (low.x < 0) offset.x -= low.x;
        view->setContentOffset(offset);
        return;
    }
}

FocusMove moveFor(int code, bool* known) {
    *known = true;
    switch (code) {
        case engine::kKeyCodeTab:
            return FocusMove::kNext;
        case engine::kKeyCodeBackTab:
            return FocusMove::kPrevious;
        case engine::kKeyCodeLeft:
            return FocusMove::kLeft;
        case engine::kKeyCodeRight:
            return FocusMove::kRight;
        case engine::kKeyCodeUp:
            return FocusMove::kUp;
        case engine::kKeyCodeDown:
            return FocusMove::kDown;
        default:
            *known = false;
            return FocusMove::kNext;
    }
}

}  // namespace

void KeyboardFocus::install() {
    auto& focus = current();
    if (focus) {
        auto* director = engine::Director::getInstance();
        director->getEventDispatcher()->removeEventListener(focus->keys_.get());
        director->getEventDispatcher()->removeEventListener(focus->touches_.get());
        director->getScheduler()->unscheduleAllForTarget(focus.get());
        if (director->getOverlay() == focus->ring_.get()) director->setOverlay(nullptr);
    }
    focus = engine::RefPtr<KeyboardFocus>(new KeyboardFocus);
    focus->start();
}

KeyboardFocus* KeyboardFocus::get() {
    return current().get();
}

void KeyboardFocus::moveTo(engine::MenuItem* item) {
    if (auto* focus = get(); focus && item) focus->focus(item);
}

void KeyboardFocus::start() {
    auto* director = engine::Director::getInstance();
    ring_ = engine::FocusRing::create();
    ring_->setVisible(false);
    director->setOverlay(ring_);

    keys_ = engine::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](int code, engine::Event* event) { keyPressed(code, event); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys_, kKeyPriority);
    touches_ = engine::EventListenerTouchOneByOne::create();
    touches_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // The player went back to the mouse or the screen: the ring goes until a key is used.
        if (!pressing_) ring_->setVisible(false);
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touches_, kTouchPriority);
    director->getScheduler()->schedule([this](float) { frame(); }, this, kFrameKey, 0,
                                       engine::kRepeatForever, 0, false);
}

bool KeyboardFocus::typingHasTheKeys() const {
    return engine::Director::getInstance()->getEventDispatcher()->getTextInputReceiver() != nullptr;
}

engine::KeyReach KeyboardFocus::reachNow() const {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return {};
    const engine::Rect visible{director->getVisibleOrigin(), director->getVisibleSize()};
    return engine::FocusRing::reach(*scene, visible);
}

engine::MenuItem* KeyboardFocus::focused() {
    if (typingHasTheKeys()) return nullptr;
    const engine::KeyReach reach = reachNow();
    if (reach.typing) return nullptr;
    resolve(reach);
    return ring_->getTarget();
}

bool KeyboardFocus::isRingShown() const {
    return ring_->isVisible() && ring_->getTarget() &&
           engine::FocusRing::isShown(*ring_->getTarget());
}

void KeyboardFocus::forgetWhatLeft() {
    // Buttons are held, never their screens: a screen kept alive after it left would still
    // answer the back key.
    if (ring_->getTarget() && !ring_->getTarget()->isRunning()) ring_->setTarget(nullptr);
    std::erase_if(remembered_, [](const auto& item) { return !item->isRunning(); });
}

void KeyboardFocus::resolve(const engine::KeyReach& reach) {
    forgetWhatLeft();
    engine::MenuItem* target = ring_->getTarget();
    engine::Node* targetScope = target ? scopeOf(target) : nullptr;
    const bool shown = target && engine::FocusRing::isShown(*target);
    // A button the player chose, still shown in the top scope, keeps the focus even while it
    // slides (a page turns). One the focus only started on is chosen again each time, so a
    // panel sliding in ends with it on its main action, not on the button first in view.
    const bool kept =
        shown && targetScope == reach.scope && target->isEnabled() && menuTakesTouches(*target);
    if (kept && chosen_) return;
    // Covered by a popup: it is where the focus goes back to.
    if (shown && targetScope != reach.scope) remembered_.emplace_back(target);
    engine::MenuItem* next = nullptr;
    bool restored = false;
    for (auto it = remembered_.rbegin(); it != remembered_.rend() && !next; ++it)
        if (scopeOf(it->get()) == reach.scope &&
            std::find(reach.items.begin(), reach.items.end(), it->get()) != reach.items.end())
            next = it->get(), restored = true;
    std::erase_if(remembered_,
                  [&](const auto& item) { return scopeOf(item.get()) == reach.scope; });
    if (!next && !reach.items.empty()) {
        const auto places = placesOf(reach.items);
        for (int i : readingOrder(places)) {
            if (!next) next = reach.items[static_cast<std::size_t>(i)];
            if (reach.items[static_cast<std::size_t>(i)]->isMainAction()) {
                next = reach.items[static_cast<std::size_t>(i)];
                break;
            }
        }
    }
    ring_->setTarget(next);
    chosen_ = restored;
}

void KeyboardFocus::focus(engine::MenuItem* item) {
    ring_->setTarget(item);
    chosen_ = true;
    if (item) scrollIntoView(*item);
}

void KeyboardFocus::frame() {
    forgetWhatLeft();
    // Only while the ring shows: a popup that opens takes it at once, and one that closes
    // gives it back, where the player is looking.
    if (!ring_->isVisible()) return;
    if (typingHasTheKeys()) return;
    const engine::KeyReach reach = reachNow();
    if (reach.typing) return;
    resolve(reach);
}

void KeyboardFocus::keyPressed(int code, engine::Event* event) {
    if (typingHasTheKeys()) return;
    bool isMove = false;
    const FocusMove move = moveFor(code, &isMove);
    const bool isPress = code == engine::kKeyCodeReturn || code == engine::kKeyCodeSpace;
    if (!isMove && !isPress) return;
    const engine::KeyReach reach = reachNow();
    if (reach.typing) return;
    resolve(reach);
    engine::MenuItem* target = ring_->getTarget();
    if (!target) {
        // No button to reach: what shows is a card or a veil that a tap anywhere puts away
        // ("Tap anywhere"), so a press taps the middle of the screen.
        if (!isPress) return;
        event->stopPropagation();
        auto* director = engine::Director::getInstance();
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        tap({origin.x + size.width / 2, origin.y + size.height / 2});
        return;
    }
    event->stopPropagation();
    const bool wasShown = ring_->isVisible();
    ring_->setVisible(true);
    if (isPress) {
        chosen_ = true;
        press(target);
        return;
    }
    // The first move only shows where the focus is.
    if (!wasShown) return;
    const auto at = std::find(reach.items.begin(), reach.items.end(), target);
    const int from = at == reach.items.end() ? -1 : static_cast<int>(at - reach.items.begin());
    const int to = moveFocus(placesOf(reach.items), from, move);
    if (to >= 0) focus(reach.items[static_cast<std::size_t>(to)]);
}

void KeyboardFocus::press(engine::MenuItem* item) {
    scrollIntoView(*item);
    const engine::Rect bounds = engine::FocusRing::worldBounds(*item);
    tap({bounds.getMidX(), bounds.getMidY()});
}

void KeyboardFocus::tap(engine::Vec2 centre) {
    engine::RefPtr<KeyboardFocus> keep(this);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    pressing_ = true;
    events->dispatchTouch(engine::EventDispatcher::TouchPhase::Began, centre);
    events->dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, centre);
    pressing_ = false;
}

}  // namespace quill
