/*
 * Creates the jail, the bomb's flash and the frost, gives each to the parent that will hold it and
 * starts its movement at once. Nothing here takes a node down when its movement ends, so the
 * caller does that through the tag or the returned pointer.
 */
#include "game/LevelEffects.h"

#include <vector>

#include "app/ScreenScene.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"

namespace level_effects {

namespace {

/// A picture scaled on the vertical axis only to the screen's height, centred.
engine::RefPtr<engine::Sprite> fullHeight(const char* file, engine::Size win) {
    auto sprite = engine::Sprite::create(file);
    quill::fitToScreenHeight(*sprite, win.height);
    sprite->setPosition(win.width / 2, win.height / 2);
    return sprite;
}

// Opacity passes down one link at a time, and a node that does not cascade would cut off all below
// it, so the whole tree is walked.
void cascadeOpacity(engine::Node& node) {
    node.setCascadeOpacityEnabled(true);
    for (const auto& child : node.getChildren()) cascadeOpacity(*child);
}

}  // namespace

void makeSeeThrough(engine::Node& node) {
    // The top node's opacity reaches every node under it; theirs stay as they are.
    cascadeOpacity(node);
    node.setOpacity(kSeeThroughOpacity);
}

engine::Sprite* dropJail(engine::Node* level, engine::Node* backdrop, engine::Size win,
                         float duration, int z, int tag) {
    engine::Sprite* faded = nullptr;
    for (engine::Node* parent : {backdrop, level}) {
        auto jail = fullHeight("jail.png", win);
        const float height = jail->getContentSize().height * jail->getScaleY();
        // The bars start with their lower edge on the top of the screen. With window and bars both
        // 320 high, the centre falls from 480 to 160, the middle of the screen.
        jail->setPosition(win.width / 2, win.height + height / 2);
        if (parent == level) {
            makeSeeThrough(*jail);
            jail->setTag(tag);
            faded = jail.get();
        }
        parent->addChild(jail.get(), z);
        // Decoration only: bonus seconds earned later neither stop nor slow the bars.
        jail->runAction(engine::MoveBy::create(duration, {0, -win.height}));
    }
    return faded;
}

engine::ColorLayer* shakeAndFlash(engine::Node* level, engine::Node* backdrop, engine::Size win,
                                  float step, int tag) {
    const float W = win.width, H = win.height;
    const engine::Vec2 moves[] = {{0.05f * W, 0.08f * H}, {-0.05f * W, 0.08f * H},
                                  {0.03f * W, 0.05f * H}, {-0.03f * W, 0.05f * H},
                                  {0.01f * W, 0.02f * H}, {-0.01f * W, 0.02f * H}};
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    for (const engine::Vec2& move : moves) {
        auto out = engine::MoveBy::create(step, move);
        steps.push_back(out);
        // Each swing is followed by its own reverse, so the pair cancels out and the level ends
        // where it began. In a window 480 wide the first swing goes 24 to the right and back.
        steps.push_back(out->reverse());
    }
    level->runAction(engine::Sequence::create(steps));

    auto flash = engine::ColorLayer::create({255, 255, 255, 255}, W, H);
    flash->setPosition(0, 0);
    backdrop->addChild(flash.get(), 0, tag);
    // Six swings out and back make twelve steps, so the flash ends with the shake: a step of 0.05
    // gives 0.6 seconds.
    flash->runAction(engine::FadeOut::create(12 * step));
    return flash.get();
}

engine::Sprite* showFrost(engine::Node* backdrop, engine::Size win, int tag) {
    auto frost = fullHeight("timeFreezer.png", win);
    backdrop->addChild(frost.get(), 0, tag);
    return frost.get();
}

}  // namespace level_effects
