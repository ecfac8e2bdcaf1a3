/*
 * Follows one touch across the menu's items and activates the item it ends on. touchBegan picks an
 * item and sets tracking_, touchMoved shifts the selection, and touchEnded or touchCancelled
 * clears both; moves and ends are ignored while tracking_ is false. The align methods are
 * independent of touches and lay the items out centred on the menu's origin.
 */
#include "engine/scene/Menu.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/ScrollView.h"

namespace engine {

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> menu(new Menu);
    for (const auto& item : items) menu->addChild(item.get());
    return menu;
}

Menu::Menu() {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    // The callbacks capture a bare this, so they rely on the Node destructor removing this
    // target's listeners.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (const auto& child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child.get())) out.push_back(item);
    return out;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const auto all = items();
    // Top-most first: later children are drawn over earlier ones.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        MenuItem* item = *it;
        if (!item->isVisible() || !item->isEnabled()) continue;
        // The test is made in the item's own space, so a scaled or rotated item is hit where it is
        // drawn.
        if (item->rect().containsPoint(item->convertToNodeSpace(touch->getLocation()))) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One touch at a time: a new touch means the old one is over even if its end was lost.
    touchCancelled();
    if (!enabled_ || !isVisible()) return false;
    // isVisible reports only a node's own flag, so a hidden ancestor has to be looked for here.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
        // Items scrolled out of a scroll view are hidden by its clip, so they cannot be hit.
        if (auto* view = dynamic_cast<const ScrollView*>(p);
            view && !view->isPointInViewport(touch->getLocation()))
            return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    // Also covers a touch that stays off the items, where both are null. tracking_ stays set then,
    // so sliding back onto an item selects it again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_) return;
    // A last move makes the end location decide, even if no move was reported there.
    touchMoved(touch);
    tracking_ = false;
    // The local reference keeps the item alive through unselected and activate.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (!item) return;
    item->unselected();
    // unselected is virtual and may have removed the item. Activation comes last because the
    // callback may destroy this menu, so no member may be used after it.
    if (item->getParent() == this) item->activate();
}

void Menu::touchCancelled() {
    tracking_ = false;
    if (RefPtr<MenuItem> item = std::move(selectedItem_)) item->unselected();
}

void Menu::onExit() {
    touchCancelled();
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto all = items();
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5. This counts on items
    // being anchored at their centre.
    float height = -padding;
    for (MenuItem* item : all)
        height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* item : all) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto all = items();
    float width = -padding;
    for (MenuItem* item : all) width += item->getContentSize().width * item->getScaleX() + padding;
    // Widths 100 and 60 with padding 10 total 170, so x starts at -85 and the centres land at -35
    // and 55.
    float x = -width / 2;
    for (MenuItem* item : all) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
