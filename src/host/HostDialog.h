#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/MenuItemSprite.h"

namespace engine {
class Node;
}

namespace quill::host_dialog {

/// The host's own dialogs (the store box, the sign-in form) look like the platform's, not the
/// game's: the default font and plain colours, no pack art. One look for all of them:
///
///     host_dialog::addPanel(this, corner, kPanelSize);
///     auto buy = host_dialog::button("Buy", host_dialog::kConfirm, {220, 76}, 34, onBuy);
inline constexpr const char* kFont = "";
inline constexpr engine::Color4B kDim{0, 0, 0, 150};
inline constexpr engine::Color3B kText{40, 36, 32};
inline constexpr engine::Color3B kNote{110, 104, 96};
inline constexpr engine::Color4B kConfirm{46, 139, 87, 255};
inline constexpr engine::Color4B kCancel{128, 120, 110, 255};

/// The light panel with its darker edge, its lower left corner at `corner` in `parent`, under
/// z-orders 1 (edge) and 2 (panel).
void addPanel(engine::Node* parent, engine::Vec2 corner, engine::Size size);

/// A flat button of `size` in `colour`, darker while pressed, its text in the default font.
engine::RefPtr<engine::MenuItemSprite> button(const char* text, engine::Color4B colour,
                                              engine::Size size, float fontSize,
                                              engine::MenuItemCallback callback);

}  // namespace quill::host_dialog
