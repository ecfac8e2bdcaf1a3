#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem;
using MenuItemCallback = std::function<void(MenuItem* item)>;

/// A touchable item of a Menu. The callback gets the item; screens dispatch on its tag.
/// Its opacity and colour reach its images, so a disabled item drawn at half opacity is
/// half transparent as a whole.
class MenuItem : public Node {
public:
    static RefPtr<MenuItem> create(MenuItemCallback callback = nullptr);

    void setCallback(MenuItemCallback callback) { callback_ = std::move(callback); }
    /// Calls the callback when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Marks the screen's main action, where the keyboard's focus starts (Play, Next).
    void setMainAction(bool main) { mainAction_ = main; }
    bool isMainAction() const { return mainAction_; }
    /// The touchable area in the item's own space.
    Rect rect() const { return {0, 0, getContentSize().width, getContentSize().height}; }

protected:
    explicit MenuItem(MenuItemCallback callback);

private:
    MenuItemCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool mainAction_ = false;
};

}  // namespace engine
