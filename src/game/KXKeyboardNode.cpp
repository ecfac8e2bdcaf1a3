/*
 * Draws a keyboard layout and moves a few highlights over it. init() builds all the sprites and
 * labels once: one loop gathers the legend texts, LegendAtlas packs their pictures into a single
 * texture, and a second loop makes the caps and cuts the legends out of that texture. The cap and
 * legend vectors run parallel to the layout's key list, so a key is the same index everywhere, and
 * an index outside the list means no key. Later calls show, hide, move, rename or recolour those
 * nodes, with keyCentre() and keySize() as their shared geometry.
 */
#include "game/KXKeyboardNode.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/resource/FontCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"

namespace {

using Kind = quill::KeyboardKey::Kind;

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kCapHeight = 44;
// The clear strip between neighbouring caps: 48 - 44 = 4 points, which keySize() takes off a key's
// width.
constexpr float kGap = KXKeyboardNode::kPitch - kCapHeight;
constexpr float kLetterSize = 20;
constexpr float kTwoLineSize = 13;
// The AltGr levels, smaller and in a colour of their own in the cap's right part, as printed
// keyboards set them apart; the plain and Shift levels move left to make room.
constexpr float kAltGrSize = 11;
constexpr float kAltGrOneLineSize = 12;
// Both shifts are measured from the cap's centre. A single-width cap reaches 22 points to each
// side, so the AltGr legend centres 11 points from the right edge while the main legend moves 6
// points left.
constexpr float kAltGrShift = 11;
constexpr float kMainShift = -6;
constexpr float kSymbolSize = 18;
constexpr float kFingerSize = 16;
// The marker sits small at the middle of the cap's lower edge, between its legends, and under
// them.
constexpr float kMarkerRise = 5;
constexpr float kMarkerScale = 0.75f;
const engine::Color3B kLegendColour{40, 42, 52};
const engine::Color3B kAltGrLegendColour{30, 80, 170};
const engine::Color3B kLayoutNameColour{235, 235, 240};
// Draw order inside the node: the plate and the caps in one batch with the lit caps and the
// markers over them, then the legends, then the plate's words.
constexpr int kCapZ = 1;
constexpr int kLightZ = 2;
constexpr int kMarkerZ = 2;
constexpr int kLegendZ = 3;
constexpr int kLabelZ = 4;  // the plate's words

// The frame whose shape fits a key `units` wide; wide keys stretch the 2-key cap.
const char* capFrame(const quill::KeyboardKey& key, bool lit) {
    // The space bar is tested first because a wide space bar would otherwise match the width test
    // below and get the wide cap.
    if (key.kind == Kind::Space) return lit ? "coachKeySpaceLit.png" : "coachKeySpace.png";
    // The slack above 1 keeps a single-width key on the plain cap even if its width carries a
    // small rounding error.
    if (key.width > 1.01f) return lit ? "coachKeyWideLit.png" : "coachKeyWide.png";
    return lit ? "coachKeyLit.png" : "coachKey.png";
}

bool twoLines(const std::string& text) {
    return text.find('\n') != std::string::npos;
}

float legendSize(const quill::KeyboardKey& key) {
    if (twoLines(key.legend)) return kTwoLineSize;
    return key.kind == Kind::Character ? kLetterSize : kSymbolSize;
}

// A text to render and its size; an empty text has no picture.
struct LegendText {
    std::string text;
    float size = 0;
};

/// Every key's legends rendered once into one texture, side by side in rows, so the legends
/// draw as one batch rather than one texture each.
struct LegendAtlas {
    engine::RefPtr<engine::Texture2D> texture;
    std::vector<engine::Rect> rects;  // per text, in texture pixels; empty for no picture

    // Works in two passes, because the sheet's height is known only when the last row is filled:
    // the first renders each text and gives it a place, the second copies the pixels. The rects
    // keep the indexes of the texts, so a text without a picture still has its own, empty rect.
    static LegendAtlas build(const std::vector<LegendText>& texts) {
        constexpr int kAtlasWidth = 512;
        constexpr int kPadding = 2;  // clear pixels, so filtering never bleeds a neighbour in
        std::vector<engine::Image> images(texts.size());
        LegendAtlas atlas;
        atlas.rects.resize(texts.size());
        int x = kPadding, y = kPadding, rowHeight = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].text.empty()) continue;
            engine::TextStyle style;
            style.fontSize = texts[i].size;
            // A picture wider than 512 - 4 = 508 pixels could not fit even in a fresh row, so it
            // is dropped just like a text that fails to render. Its rect stays empty, which is how
            // init() notices.
            if (!engine::FontCache::getInstance()->render(texts[i].text, kFont, style, images[i]) ||
                images[i].width > kAtlasWidth - 2 * kPadding) {
                // The second pass tells by the empty image that there is nothing to copy. A
                // leftover picture would be written at its empty rect's position, over the padding
                // and its neighbours.
                images[i] = {};
                continue;
            }
            // Wraps when the picture plus its right padding would pass the edge. At x = 480 a
            // 40-pixel picture needs 480 + 40 + 2 = 522, more than 512, so it starts a new row at
            // x = 2, below the tallest picture of the old one.
            if (x + images[i].width + kPadding > kAtlasWidth) {
                x = kPadding;
                y += rowHeight + kPadding;
                rowHeight = 0;
            }
            atlas.rects[i] = {static_cast<float>(x), static_cast<float>(y),
                              static_cast<float>(images[i].width),
                              static_cast<float>(images[i].height)};
            x += images[i].width + kPadding;
            rowHeight = std::max(rowHeight, images[i].height);
        }
        engine::Image sheet;
        sheet.width = kAtlasWidth;
        // With no pictures at all this is 2 + 0 + 2 = 4, so the sheet still has a height.
        sheet.height = y + rowHeight + kPadding;
        // Zero bytes are fully transparent pixels, which keeps the padding and the unused space
        // clear.
        sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const engine::Image& image = images[i];
            if (image.empty()) continue;
            const auto left = static_cast<std::size_t>(atlas.rects[i].origin.x);
            const auto top = static_cast<std::size_t>(atlas.rects[i].origin.y);
            const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
            // The picture's rows cannot be copied as one block, since in the sheet they lie a
            // whole sheet row apart, 512 * 4 = 2048 bytes.
            for (int row = 0; row < image.height; ++row)
                std::memcpy(
                    &sheet.rgba[((top + static_cast<std::size_t>(row)) * sheet.width + left) * 4],
                    &image.rgba[static_cast<std::size_t>(row) * rowBytes], rowBytes);
        }
        atlas.texture = engine::Texture2D::create(std::move(sheet));
        return atlas;
    }
};

}  // namespace

// The node keeps the address of `layout`, not a copy, so the layout must outlive it. The atlas is
// loaded first because init() looks its sprites up by frame name.
engine::RefPtr<KXKeyboardNode> KXKeyboardNode::create(const quill::KeyboardLayout& layout) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    return engine::createAndInit<KXKeyboardNode>(layout);
}

bool KXKeyboardNode::init() {
    setContentSize({kWidth, kHeight});
    auto board = engine::Sprite::createWithSpriteFrameName("coachBoard.png");
    board->setPosition(kWidth / 2, kHeight / 2);
    addChild(board.get(), 0);

    const auto& keys = layout_->keys();
    caps_.reserve(keys.size());
    legends_.reserve(keys.size());
    altGrLegends_.reserve(keys.size());
    // Two texts a key: its legend and its AltGr legend.
    std::vector<LegendText> texts;
    // Both texts are pushed even when empty, so key i always finds its legend at 2 * i and its
    // AltGr legend at 2 * i + 1.
    for (const quill::KeyboardKey& key : keys) {
        texts.push_back({key.legend, legendSize(key)});
        texts.push_back(
            {key.altGrLegend, twoLines(key.altGrLegend) ? kAltGrSize : kAltGrOneLineSize});
    }
    const LegendAtlas legends = LegendAtlas::build(texts);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = static_cast<int>(i);
        auto cap = engine::Sprite::createWithSpriteFrameName(capFrame(keys[i], false));
        const engine::Size size = keySize(key);
        // Only the width is stretched. A key 1.5 units wide needs 1.5 * 48 - 4 = 68 points,
        // whatever the width of its frame.
        cap->setScaleX(size.width / cap->getContentSize().width);
        cap->setPosition(keyCentre(key));
        addChild(cap.get(), kCapZ);
        caps_.push_back(cap.get());

        const bool altGr = !keys[i].altGrLegend.empty();
        // Returns null for a key without this legend and also for one whose picture could not be
        // made; only the second is logged. The caller stores the null, which keeps the legend
        // vectors in step with the keys.
        auto legend = [&](std::size_t text, float dx, const engine::Color3B& colour,
                          const char* name) -> engine::Sprite* {
            if (texts[text].text.empty()) return nullptr;
            if (legends.rects[text].size.width <= 0) {
                engine::log("KXKeyboardNode: cannot draw the %s of key %s; it stays blank", name,
                            keys[i].name.c_str());
                return nullptr;
            }
            auto sprite = engine::Sprite::createWithTexture(legends.texture, legends.rects[text]);
            sprite->setColor(colour);
            sprite->setPosition(keyCentre(key) + engine::Vec2{dx, 0});
            sprite->setDisplayName(std::string(name) + ":" + keys[i].name);
            addChild(sprite.get(), kLegendZ);
            return sprite.get();
        };
        legends_.push_back(legend(2 * i, altGr ? kMainShift : 0, kLegendColour, "legend"));
        altGrLegends_.push_back(legend(2 * i + 1, kAltGrShift, kAltGrLegendColour, "altgr-legend"));
    }

    // The lights start hidden on the plain lit cap; placeLight() swaps in the frame that fits the
    // key whenever it shows one.
    auto light = [this](const char* frame) {
        auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
        sprite->setVisible(false);
        addChild(sprite.get(), kLightZ);
        return sprite.get();
    };
    next_ = light("coachKeyLit.png");
    shift_ = light("coachKeyLit.png");
    altGr_ = light("coachKeyLit.png");
    wrong_ = light("coachKeyLit.png");
    next_->setColor(kNextColour);
    shift_->setColor(kNextColour);
    altGr_->setColor(kNextColour);
    wrong_->setColor(kWrongColour);

    auto marker = [this] {
        auto sprite = engine::Sprite::createWithSpriteFrameName("coachFinger.png");
        sprite->setScale(kMarkerScale);
        sprite->setVisible(false);
        addChild(sprite.get(), kMarkerZ);
        return sprite.get();
    };
    homeMarker_ = marker();
    keyMarker_ = marker();

    // On the plate left of the space bar, where a keyboard has its modifiers.
    const int space = layout_->spaceKey();
    // The text is centred between the left margin and the space bar. A bar starting 4 units in has
    // its left edge at 8 + 4 * 48 + 2 = 202, which puts the text at (8 + 202) / 2 = 105. Without a
    // space key the whole width counts and the text sits at the bottom margin.
    const float spaceLeft = valid(space) ? keyCentre(space).x - keySize(space).width / 2 : kWidth;
    const engine::Vec2 fingerAt{(kMarginX + spaceLeft) / 2,
                                valid(space) ? keyCentre(space).y : kMarginY};
    // The labels share one spot and are pushed in the order of the finger values, because
    // showFinger() uses the finger as the index.
    for (int f = 0; f < quill::kFingerCount; ++f) {
        const auto finger = static_cast<quill::Finger>(f);
        auto label = engine::Label::create(quill::fingerName(finger), kFont, kFingerSize);
        label->setColor(fingerColour(finger));
        label->setPosition(fingerAt);
        label->setVisible(false);
        addChild(label.get(), kLabelZ);
        fingerLabels_.push_back(label.get());
    }

    auto missing = engine::Label::create(kNotOnKeyboard, kFont, kFingerSize);
    missing->setColor(kWrongColour);
    missing->setPosition(fingerAt);
    missing->setVisible(false);
    missing->setName("coach-missing");
    addChild(missing.get(), kLabelZ);
    notOnKeyboard_ = missing.get();

    // Right of the bottom row's last key (the space bar, or AltGr where the keymap has it).
    float rowRight = 0;
    const auto& all = layout_->keys();
    // Takes the furthest right edge in the row, so the result does not depend on the order of the
    // keys in the list.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].row == quill::KeyboardLayout::kRows - 1)
            rowRight = std::max(rowRight, keyCentre(static_cast<int>(i)).x +
                                              keySize(static_cast<int>(i)).width / 2);
    const std::string caption = layout_->name() + (layout_->isFallback() ? ", fallback" : "");
    auto name = engine::Label::create(caption, kFont, kFingerSize);
    name->setColor(kLayoutNameColour);
    name->setOpacity(150);
    // The 8 points leave 4 clear on each side of the centred name. If the row ends at 550, the
    // room is 736 - 8 - 550 - 8 = 170, and a name 200 points wide is scaled to 0.85.
    const float room = kWidth - kMarginX - rowRight - 8;
    const float width = name->getContentSize().width;
    if (width > room && width > 0) name->setScale(room / width);
    name->setPosition((rowRight + kWidth - kMarginX) / 2, fingerAt.y);
    addChild(name.get(), kLabelZ);
    layoutName_ = name.get();
    return true;
}

// The range check behind the methods that take a key. An index that passes is also valid for the
// cap and legend vectors, which hold one entry per key once init() has run.
bool KXKeyboardNode::valid(int key) const {
    return key >= 0 && static_cast<std::size_t>(key) < layout_->keys().size();
}

engine::Vec2 KXKeyboardNode::keyCentre(int key) const {
    if (!valid(key)) return {};
    const quill::KeyboardKey& k = layout_->keys()[static_cast<std::size_t>(key)];
    // Key positions are in key units from the left margin: a key at 0 with width 1 centres at 8 +
    // 0.5 * 48 = 32.
    const float x = kMarginX + (k.x + k.width / 2) * kPitch;
    // Rows count down from the top while y grows upwards, so row 0 centres at 244 - 2 - 24 = 218
    // and row 4 at 26.
    const float y = kHeight - kMarginY - (static_cast<float>(k.row) + 0.5f) * kPitch;
    return {x, y};
}

engine::Size KXKeyboardNode::keySize(int key) const {
    if (!valid(key)) return {};
    const quill::KeyboardKey& k = layout_->keys()[static_cast<std::size_t>(key)];
    return {k.width * kPitch - kGap, kCapHeight};
}

engine::Sprite* KXKeyboardNode::getKeyCap(int key) const {
    return valid(key) ? caps_[static_cast<std::size_t>(key)] : nullptr;
}

engine::Sprite* KXKeyboardNode::getKeyLegend(int key) const {
    return valid(key) ? legends_[static_cast<std::size_t>(key)] : nullptr;
}

engine::Sprite* KXKeyboardNode::getKeyAltGrLegend(int key) const {
    return valid(key) ? altGrLegends_[static_cast<std::size_t>(key)] : nullptr;
}

// The tint goes on the cap itself. The lit caps are separate sprites above it, so highlighting a
// key and putting the light out again leaves its tint alone.
void KXKeyboardNode::setKeyTint(int key, const engine::Color3B& colour) {
    if (valid(key)) caps_[static_cast<std::size_t>(key)]->setColor(colour);
}

void KXKeyboardNode::clearKeyTints() {
    for (engine::Sprite* cap : caps_) cap->setColor({255, 255, 255});
}

void KXKeyboardNode::placeLight(engine::Sprite* light, int key, const char* prefix) {
    // Clearing the name along with the picture keeps a lookup by name from finding a light that is
    // out.
    if (!valid(key)) {
        light->setVisible(false);
        light->setName("");
        return;
    }
    const quill::KeyboardKey& k = layout_->keys()[static_cast<std::size_t>(key)];
    // The frame is swapped before the scale is worked out, because the scale divides by the width
    // of the frame now in use. In the other order a light moving from a letter to the space bar
    // would be sized from the wrong frame.
    light->setSpriteFrame(capFrame(k, true));
    light->setScaleX(keySize(key).width / light->getContentSize().width);
    light->setPosition(keyCentre(key));
    light->setName(std::string(prefix) + k.name);
    light->setVisible(true);
}

void KXKeyboardNode::highlight(int key, int shift, int altGr) {
    // Each light is set on every call, so a modifier lit for the previous key goes out when the
    // new key does not need it.
    placeLight(next_, key, "coach-next:");
    placeLight(shift_, shift, "coach-shift:");
    placeLight(altGr_, altGr, "coach-altgr:");
}

void KXKeyboardNode::showNotOnKeyboard(bool shown) {
    // This label has the same spot as the finger names and leaves them as they are, so a name
    // still showing would overlap it until showFinger(-1).
    notOnKeyboard_->setVisible(shown);
}

void KXKeyboardNode::placeMarker(engine::Sprite* marker, int key, const engine::Color3B& colour) {
    if (!valid(key)) {
        marker->setVisible(false);
        return;
    }
    const engine::Vec2 at = keyCentre(key);
    const engine::Size size = keySize(key);
    // Measured up from the cap's lower edge: for a cap centred at y = 218 the marker sits at 218 -
    // 22 + 5 = 201.
    marker->setPosition(at.x, at.y - size.height / 2 + kMarkerRise);
    marker->setColor(colour);
    marker->setVisible(true);
}

void KXKeyboardNode::showFinger(int key) {
    // Repeating a key costs nothing. The stored key starts at -1 and the markers and names start
    // hidden, so a first call with -1 is rightly skipped too.
    if (key == fingerKey_) return;
    fingerKey_ = key;
    for (engine::Label* label : fingerLabels_) label->setVisible(false);
    if (!valid(key)) {
        placeMarker(homeMarker_, -1, {});
        placeMarker(keyMarker_, -1, {});
        return;
    }
    const quill::Finger finger = layout_->keys()[static_cast<std::size_t>(key)].finger;
    const engine::Color3B colour = fingerColour(finger);
    const int home = layout_->homeKey(finger);
    placeMarker(homeMarker_, home, colour);
    // When the key is the finger's own home key, one marker is enough and the second is hidden.
    placeMarker(keyMarker_, home == key ? -1 : key, colour);
    fingerLabels_[static_cast<std::size_t>(finger)]->setVisible(true);
}

engine::Label* KXKeyboardNode::getFingerLabel() const {
    // At most one name is visible, since showFinger() hides them all before it shows one.
    for (engine::Label* label : fingerLabels_)
        if (label->isVisible()) return label;
    return nullptr;
}

void KXKeyboardNode::flashKey(int key) {
    if (!valid(key)) return;
    // Ends an earlier flash before its delay runs out. Without this, a second flash 0.3 s after
    // the first would be hidden at 0.4 s by the first one's callback instead of at 0.7 s.
    wrong_->stopAllActions();
    placeLight(wrong_, key, "coach-wrong:");
    engine::Sprite* wrong = wrong_;
    wrong_->runAction(engine::Sequence::create(engine::DelayTime::create(kFlashSeconds),
                                               engine::CallFunc::create([wrong] {
                                                   wrong->setVisible(false);
                                                   wrong->setName("");
                                               })));
}

engine::Color3B KXKeyboardNode::fingerColour(quill::Finger finger) {
    switch (finger) {
        case quill::Finger::LeftPinky:
        case quill::Finger::RightPinky:
            return {190, 120, 250};
        case quill::Finger::LeftRing:
        case quill::Finger::RightRing:
            return {90, 170, 255};
        case quill::Finger::LeftMiddle:
        case quill::Finger::RightMiddle:
            return {90, 220, 120};
        case quill::Finger::LeftIndex:
        case quill::Finger::RightIndex:
            return {255, 160, 60};
        case quill::Finger::Thumb:
            // Leaves the switch for the grey below, which also serves any value not listed.
            break;
    }
    return {200, 200, 210};
}
