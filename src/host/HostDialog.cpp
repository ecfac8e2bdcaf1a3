/*
 * Builds the panel and buttons of the host's dialogs from flat colour layers and labels, with no
 * image files. A button is two such faces, normal and pressed, handed to one menu item.
 */
#include "host/HostDialog.h"

#include <utility>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"

namespace quill::host_dialog {

namespace {

constexpr engine::Color4B kPanel{246, 243, 236, 255};
constexpr engine::Color4B kPanelEdge{120, 112, 100, 255};
constexpr float kEdge = 3;

engine::RefPtr<engine::Node> face(const char* text, engine::Color4B colour, engine::Size size,
                                  float fontSize) {
    auto layer = engine::ColorLayer::create(colour, size.width, size.height);
    auto label = engine::Label::create(text, kFont, fontSize);
    label->setPosition(size.width / 2, size.height / 2);
    layer->addChild(label.get());
    return layer;
}

}  // namespace

void addPanel(engine::Node* parent, engine::Vec2 corner, engine::Size size) {
    // The edge is a larger layer behind the panel: a 400 x 200 panel gets one of 406 x 206, moved
    // 3 left and 3 down, so 3 units show on each side.
    auto edge =
        engine::ColorLayer::create(kPanelEdge, size.width + 2 * kEdge, size.height + 2 * kEdge);
    edge->setPosition(corner.x - kEdge, corner.y - kEdge);
    parent->addChild(edge.get(), 1);
    auto panel = engine::ColorLayer::create(kPanel, size.width, size.height);
    panel->setPosition(corner);
    parent->addChild(panel.get(), 2);
}

engine::RefPtr<engine::MenuItemSprite> button(const char* text, engine::Color4B colour,
                                              engine::Size size, float fontSize,
                                              engine::MenuItemCallback callback) {
    // Three quarters of each channel, rounded down, with alpha kept: kConfirm's 46, 139, 87
    // becomes 34, 104, 65.
    const engine::Color4B pressed{static_cast<std::uint8_t>(colour.r * 3 / 4),
                                  static_cast<std::uint8_t>(colour.g * 3 / 4),
                                  static_cast<std::uint8_t>(colour.b * 3 / 4), colour.a};
    return engine::MenuItemSprite::create(face(text, colour, size, fontSize).get(),
                                          face(text, pressed, size, fontSize).get(),
                                          std::move(callback));
}

}  // namespace quill::host_dialog
