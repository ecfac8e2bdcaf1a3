/*
 * Keeps up to three image nodes as children and picks the visible one from the enabled and
 * selected flags held by MenuItem. The image setters go through replaceImage, and they and the
 * state changes end in updateImagesVisibility, which works the choice out afresh. The slots are
 * bare pointers; the child list holds the references.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/scene/Sprite.h"

namespace engine {

RefPtr<MenuItemSprite> MenuItemSprite::createWithFrameName(const std::string& frame,
                                                           MenuItemCallback callback) {
    auto normal = Sprite::createWithSpriteFrameName(frame);
    // A second node is needed because a node can have only one parent.
    auto selected = Sprite::createWithSpriteFrameName(frame);
    return create(normal.get(), selected.get(), std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              MenuItemCallback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite(std::move(callback)));
    if (!normal) log("MenuItemSprite: no normal image");
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (!image) return;
    // The previous image is already gone at this point, so a refused image leaves the slot empty.
    if (image->getParent()) {
        log("MenuItemSprite: image already has a parent; not used");
        slot = nullptr;
        return;
    }
    // Lines the image's bottom-left corner up with the item's, so that it covers the touchable
    // rect.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image, z);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // Only the normal image sets the size; clearing it keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback. An item both disabled and selected shows the disabled
    // image or the normal one, not the selected one.
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setVisible(image == shown);
}

std::string MenuItemSprite::getDisplayName() const {
    return normal_ ? normal_->getDisplayName() : std::string{};
}

}  // namespace engine
