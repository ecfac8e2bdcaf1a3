#pragma once

#include <string>

#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item drawn by image nodes: the normal one, the selected one while pressed (the
/// normal one when there is none) and the disabled one while disabled (likewise).
/// The item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled,
                                         MenuItemCallback callback);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, MenuItemCallback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    /// The usual button: the atlas frame `frame` both as it rests and while pressed.
    static RefPtr<MenuItemSprite> createWithFrameName(const std::string& frame,
                                                      MenuItemCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /// The normal image's name (the frame tests look items up by).
    std::string getDisplayName() const override;

protected:
    explicit MenuItemSprite(MenuItemCallback callback) : MenuItem(std::move(callback)) {}

private:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
