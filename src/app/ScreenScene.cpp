/*
 * Builds labels, sprites, buttons and toasts, and places them on a screen. The add helpers create
 * a node in a local RefPtr, position it, hand it to the parent and return a bare pointer, which
 * stays valid only while something still holds the node. Composite helpers build on the simpler
 * ones: a title measures its plank before placing it, and a button row is laid out before its menu
 * is made. No state is kept between calls.
 */
#include "app/ScreenScene.h"

#include <utility>

namespace quill {

const char* houseFontFile(HouseFont font) {
    return font == HouseFont::kText ? "QuillFont_2.TTF" : "QuillFont_1.TTF";
}

engine::RefPtr<engine::Label> houseLabel(const std::string& text, const TextStyle& style) {
    auto label = engine::Label::create(text, houseFontFile(style.font), style.size);
    label->setColor(style.colour);
    label->setAnchorPoint(style.anchor);
    return label;
}

engine::Label* addHouseLabel(engine::Node& parent, const std::string& text, const TextStyle& style,
                             engine::Vec2 at, int z) {
    auto label = houseLabel(text, style);
    label->setPosition(at);
    // Must precede the return: the local reference ends with this function, leaving the parent's
    // to keep the label alive.
    parent.addChild(label.get(), z);
    return label.get();
}

engine::Toast* showToast(const std::string& text) {
    engine::Toast::Look look;
    look.font = houseFontFile(HouseFont::kText);
    look.size = 30;
    look.text = {255, 244, 214};
    return engine::Toast::show(text, look);
}

engine::Sprite* addFrameSprite(engine::Node& parent, const std::string& frame, engine::Vec2 at,
                               int z) {
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    parent.addChild(sprite.get(), z);
    return sprite.get();
}

engine::Size frameSize(const std::string& frame) {
    // Measures a temporary sprite that is released at once, so nothing joins the scene.
    return engine::Sprite::createWithSpriteFrameName(frame)->getContentSize();
}

engine::RefPtr<engine::MenuItemSprite> frameButton(const std::string& frame, int tag,
                                                   engine::MenuItemCallback onTap) {
    auto button = engine::MenuItemSprite::createWithFrameName(frame, std::move(onTap));
    button->setTag(tag);
    return button;
}

engine::Menu* addBackButton(engine::Node& screen, const ScreenFrame& frame,
                            const std::string& button, engine::Vec2 inset, int tag,
                            engine::MenuItemCallback onTap, int z) {
    auto back = frameButton(button, tag, std::move(onTap));
    // The button must exist first, as its size turns the corner inset into a centre: an 80x60
    // button inset {50, 50} under a top of 1024, with origin x 0, lands at (90, 944).
    back->setPosition(frame.topLeft(back->getContentSize(), inset));
    auto menu = engine::Menu::create(back);
    screen.addChild(menu.get(), z);
    return menu.get();
}

Title addTitle(engine::Node& screen, const ScreenFrame& frame, const std::string& plank, float gap,
               const std::string& text, const TextStyle& style, float drop, int z) {
    const float plankHeight = frameSize(plank).height;
    engine::Sprite* shown =
        addFrameSprite(screen, plank, {frame.centreX(), frame.top() - gap - plankHeight / 2}, z);
    // A positive drop lowers the text, since y grows upwards; z + 1 draws it over the plank.
    engine::Label* title = addHouseLabel(
        screen, text, style, {shown->getPositionX(), shown->getPositionY() - drop}, z + 1);
    return {shown, title};
}

void layOutRow(const std::vector<engine::RefPtr<engine::MenuItem>>& items, float centreX, float y,
               float gap) {
    // front() below needs at least one item.
    if (items.empty()) return;
    const float count = static_cast<float>(items.size());
    const float likeWidth = items.front()->getContentSize().width;
    // Three items 100 wide, 20 apart, centred on 384 span 340, so the edge starts at 214 and the
    // centres fall at 264, 384 and 504.
    float edge = centreX - (count * likeWidth + (count - 1) * gap) / 2;
    for (const auto& item : items) {
        const float width = item->getContentSize().width;
        item->setPosition(edge + width / 2, y);
        // Advances by the item's own width, so a wider later item extends the row rightwards
        // without overlapping its neighbour.
        edge += width + gap;
    }
}

engine::Menu* addButtonRow(engine::Node& screen,
                           const std::vector<engine::RefPtr<engine::MenuItem>>& items,
                           float centreX, float y, float gap, int z) {
    layOutRow(items, centreX, y, gap);
    auto menu = engine::Menu::createWithArray(items);
    screen.addChild(menu.get(), z);
    return menu.get();
}

}  // namespace quill
