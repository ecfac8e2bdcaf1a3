#include "game/KXKeyboardNode.h"

#include <string>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/resource/SpriteFrameCache.h"

namespace {

using Kind = quill::KeyboardKey::Kind;

constexpr const char* kFont = "QuillFont_1.TTF";
constexpr float kCapHeight = 44;
constexpr float kGap = KXKeyboardNode::kPitch - kCapHeight;
constexpr float kLetterSize = 20;
constexpr float kTwoLineSize = 13;
constexpr float kSymbolSize = 18;
constexpr float kFingerSize = 16;
// The marker sits in the cap's lower right corner, clear of its legend.
constexpr float kMarkerInset = 9;
const engine::Color3B kLegendColour{40, 42, 52};
const engine::Color3B kFingerLabelColour{235, 235, 240};
// Draw order inside the node: the plate and the caps in one batch with the lit caps over
// them, then the legends, then the markers.
constexpr int kCapZ = 1;
constexpr int kLightZ = 2;
constexpr int kLegendZ = 3;
constexpr int kMarkerZ = 4;

// The frame whose shape fits a key `units` wide; wide keys stretch the 2-key cap.
const char* capFrame(const quill::KeyboardKey& key, bool lit) {
    if (key.kind == Kind::Space) return lit ? "coachKeySpaceLit.png" : "coachKeySpace.png";
    if (key.width > 1.01f) return lit ? "coachKeyWideLit.png" : "coachKeyWide.png";
    return lit ? "coachKeyLit.png" : "coachKey.png";
}

float legendSize(const quill::KeyboardKey& key) {
    if (key.legend.find('\n') != std::string::npos) return kTwoLineSize;
    return key.kind == Kind::Character ? kLetterSize : kSymbolSize;
}

}  // namespace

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
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = static_cast<int>(i);
        auto cap = engine::Sprite::createWithSpriteFrameName(capFrame(keys[i], false));
        const engine::Size size = keySize(key);
        cap->setScaleX(size.width / cap->getContentSize().width);
        cap->setPosition(keyCentre(key));
        addChild(cap.get(), kCapZ);
        caps_.push_back(cap.get());

        engine::Label* legend = nullptr;
        if (!keys[i].legend.empty()) {
            auto label = engine::Label::create(keys[i].legend, kFont, legendSize(keys[i]));
            label->setColor(kLegendColour);
            label->setPosition(keyCentre(key));
            addChild(label.get(), kLegendZ);
            legend = label.get();
        }
        legends_.push_back(legend);
    }

    auto light = [this](const char* frame) {
        auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
        sprite->setVisible(false);
        addChild(sprite.get(), kLightZ);
        return sprite.get();
    };
    next_ = light("coachKeyLit.png");
    shift_ = light("coachKeyLit.png");
    wrong_ = light("coachKeyLit.png");
    next_->setColor(kNextColour);
    shift_->setColor(kNextColour);
    wrong_->setColor(kWrongColour);

    auto marker = [this] {
        auto sprite = engine::Sprite::createWithSpriteFrameName("coachFinger.png");
        sprite->setVisible(false);
        addChild(sprite.get(), kMarkerZ);
        return sprite.get();
    };
    homeMarker_ = marker();
    keyMarker_ = marker();

    // On the plate left of the space bar, where a keyboard has its modifiers.
    auto finger = engine::Label::create("", kFont, kFingerSize);
    finger->setColor(kFingerLabelColour);
    const int space = layout_->spaceKey();
    const float spaceLeft = valid(space) ? keyCentre(space).x - keySize(space).width / 2 : kWidth;
    finger->setPosition((kMargin + spaceLeft) / 2, valid(space) ? keyCentre(space).y : kMargin);
    addChild(finger.get(), kMarkerZ);
    fingerLabel_ = finger.get();

    auto name = engine::Label::create(layout_->name(), kFont, kFingerSize);
    name->setColor(kFingerLabelColour);
    name->setOpacity(150);
    const float spaceRight = valid(space) ? keyCentre(space).x + keySize(space).width / 2 : 0;
    name->setPosition((spaceRight + kWidth - kMargin) / 2, fingerLabel_->getPositionY());
    addChild(name.get(), kMarkerZ);
    return true;
}

bool KXKeyboardNode::valid(int key) const {
    return key >= 0 && static_cast<std::size_t>(key) < layout_->keys().size();
}

engine::Vec2 KXKeyboardNode::keyCentre(int key) const {
    if (!valid(key)) return {};
    const quill::KeyboardKey& k = layout_->keys()[static_cast<std::size_t>(key)];
    const float x = kMargin + (k.x + k.width / 2) * kPitch;
    const float y = kHeight - kMargin - (static_cast<float>(k.row) + 0.5f) * kPitch;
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

engine::Label* KXKeyboardNode::getKeyLegend(int key) const {
    return valid(key) ? legends_[static_cast<std::size_t>(key)] : nullptr;
}

void KXKeyboardNode::setKeyTint(int key, const engine::Color3B& colour) {
    if (valid(key)) caps_[static_cast<std::size_t>(key)]->setColor(colour);
}

void KXKeyboardNode::clearKeyTints() {
    for (engine::Sprite* cap : caps_) cap->setColor({255, 255, 255});
}

void KXKeyboardNode::placeLight(engine::Sprite* light, int key, const char* prefix) {
    if (!valid(key)) {
        light->setVisible(false);
        light->setName("");
        return;
    }
    const quill::KeyboardKey& k = layout_->keys()[static_cast<std::size_t>(key)];
    light->setSpriteFrame(capFrame(k, true));
    light->setScaleX(keySize(key).width / light->getContentSize().width);
    light->setPosition(keyCentre(key));
    light->setName(std::string(prefix) + k.name);
    light->setVisible(true);
}

void KXKeyboardNode::highlight(int key, int shift) {
    placeLight(next_, key, "coach-next:");
    placeLight(shift_, shift, "coach-shift:");
}

void KXKeyboardNode::placeMarker(engine::Sprite* marker, int key, const engine::Color3B& colour) {
    if (!valid(key)) {
        marker->setVisible(false);
        return;
    }
    const engine::Vec2 at = keyCentre(key);
    const engine::Size size = keySize(key);
    marker->setPosition(at.x + size.width / 2 - kMarkerInset,
                        at.y - size.height / 2 + kMarkerInset + 2);
    marker->setColor(colour);
    marker->setVisible(true);
}

void KXKeyboardNode::showFinger(int key) {
    if (key == fingerKey_) return;  // the label renders its text only when it changes
    fingerKey_ = key;
    if (!valid(key)) {
        placeMarker(homeMarker_, -1, {});
        placeMarker(keyMarker_, -1, {});
        fingerLabel_->setString("");
        return;
    }
    const quill::Finger finger = layout_->keys()[static_cast<std::size_t>(key)].finger;
    const engine::Color3B colour = fingerColour(finger);
    const int home = layout_->homeKey(finger);
    placeMarker(homeMarker_, home, colour);
    placeMarker(keyMarker_, home == key ? -1 : key, colour);
    fingerLabel_->setString(quill::fingerName(finger));
    fingerLabel_->setColor(colour);
}

void KXKeyboardNode::flashKey(int key) {
    if (!valid(key)) return;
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
            break;
    }
    return {200, 200, 210};
}
