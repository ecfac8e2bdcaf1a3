#include "engine/scene/MenuItem.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(MenuItemCallback callback) {
    return RefPtr<MenuItem>(new MenuItem(std::move(callback)));
}

MenuItem::MenuItem(MenuItemCallback callback) : callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the menu (or replace the scene); keep us alive until it returns.
    RefPtr<MenuItem> keep(this);
    auto callback = callback_;
    callback(this);
}

}  // namespace engine
