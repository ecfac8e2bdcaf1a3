#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

/// Holds menu items and turns touches into their callbacks. A touch that begins on an
/// enabled, visible item (with the menu and all its ancestors visible and the menu enabled)
/// selects it and is swallowed; moving onto another item selects that one instead, moving off
/// unselects; ending on the selected item activates it; a cancel only unselects.
/// A menu sits at the origin unless moved; item positions are in the menu's space.
class Menu : public Layer {
public:
    static RefPtr<Menu> create() { return createWithArray({}); }
    template <typename... Items>
    static RefPtr<Menu> create(const Items&... items) {
        std::vector<RefPtr<MenuItem>> list;
        (append(list, items), ...);
        return createWithArray(list);
    }
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    void onExit() override;

protected:
    Menu();

private:
    static void append(std::vector<RefPtr<MenuItem>>& out, std::nullptr_t) { (void)out; }
    static void append(std::vector<RefPtr<MenuItem>>& out, MenuItem* item) {
        if (item) out.emplace_back(item);
    }
    template <typename T>
    static void append(std::vector<RefPtr<MenuItem>>& out, const RefPtr<T>& item) {
        if (item) out.emplace_back(item.get());
    }

    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    MenuItem* itemForTouch(const Touch* touch) const;
    std::vector<MenuItem*> items() const;

    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace engine
