/*
 * Covers one word with a centred row of sprites and later takes them away in timed stages. The
 * sprites are laid from the content size at the moment the type is set, so the size has to come
 * first. removeHurdels() starts a moving tool and a timer of equal length; the timer picks the
 * step for the stored type, and that step plays the removal frames and sets a second timer that
 * detaches the layer. The stages share hurdelType_, hurdelSprites_ and toolSprite_, while
 * removing_ keeps the first stage from starting twice.
 */
#include "game/KXHurdelLayer.h"

#include "data/GameShape.h"
#include "engine/action/Animate.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "game/KXAnimation.h"

namespace {

/// Everything that differs between the three kinds of hurdle.
struct HurdleArt {
    int type;
    const char* idleFrame;
    const char* idlePrefix;  // null: the idle look is a still frame
    int idleFrames;
    const char* toolFrame;
    const char* toolPrefix;
    int toolFrames;
    float toolFrameDelay;
    float toolSpeed;  // points per second; the tool crosses half the word's width at this speed
};

constexpr float kIdleFrameDelay = 0.2f;
constexpr float kFastFrameDelay = 1.0f / 15;
// Three frames at 1/15 s last 0.2 s, the same as kRemovalSeconds, so the layer goes just as the
// animation ends. Change the two together.
constexpr int kRemovalFrames = 3;
// The hammer swings from above the word, slightly left of its first letter.
constexpr float kHammerDrop = 10;

// Rows are found by their type, so their order is free. Where idlePrefix is null, idleFrames is
// not read.
constexpr HurdleArt kArt[] = {
    {kHurdlePlant, "plant_idle_1.png", "plant_idle_", 9, "plant_sissor_1.png", "plant_sissor_", 3,
     kFastFrameDelay, 80},
    {kHurdleRock, "rock_idle.png", nullptr, 0, "rock_hammer_1.png", "rock_hammer_", 2, 0.2f, 50},
    {kHurdleFire, "fire_idle_1.png", "fire_idle_", 3, "fire_bucket_1.png", "fire_bucket_", 3,
     kFastFrameDelay, 60},
};

// The result points into kArt, which lasts as long as the program. Null marks a type without art,
// and removeHurdels() relies on that to do nothing before a type is set.
const HurdleArt* artFor(int type) {
    for (const HurdleArt& art : kArt)
        if (art.type == type) return &art;
    return nullptr;
}

/// Runs a frame animation on `sprite`, forever or once; an animation without frames (missing
/// atlas) is not run at all.
void play(engine::Sprite* sprite, const char* prefix, int frames, float delay, bool forever) {
    auto animation = KXAnimation::createAnimation(prefix, frames, delay);
    if (animation->getFrames().empty()) return;
    auto animate = engine::Animate::create(animation);
    if (forever)
        sprite->runAction(engine::RepeatForever::create(animate));
    else
        sprite->runAction(animate);
}

}  // namespace

engine::RefPtr<KXHurdelLayer> KXHurdelLayer::create() {
    engine::RefPtr<KXHurdelLayer> layer(new KXHurdelLayer);
    layer->init();  // a missing atlas is logged by the frame cache; the layer still works
    return layer;
}

KXHurdelLayer::KXHurdelLayer()
    : engine::ColorLayer({0, 0, 0, 0}, engine::Director::getInstance()->getWinSize().width,
                         engine::Director::getInstance()->getWinSize().height) {}

// Both removal timers capture a bare this, so neither may fire after the layer is gone.
KXHurdelLayer::~KXHurdelLayer() {
    unscheduleAllCallbacks();
}

bool KXHurdelLayer::init() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlasFile);
    return engine::ColorLayer::init();
}

// Turning unknown types away here lets layIdleSprites() dereference artFor() without a check of
// its own.
void KXHurdelLayer::addHurdelWithHurdelType(int type) {
    if (!artFor(type)) return;
    hurdelType_ = type;
    layIdleSprites();
}

void KXHurdelLayer::layIdleSprites() {
    const HurdleArt& art = *artFor(hurdelType_);
    const engine::Size size = getContentSize();
    const float w =
        engine::Sprite::createWithSpriteFrameName(art.idleFrame)->getContentSize().width;
    // At least two sprites: a short word is covered by two overlapping ones.
    int n = w > 0 ? static_cast<int>(size.width / w) : 0;
    if (n <= 1) n = 2;
    // Width 200 with 60-point frames gives 3 sprites, a margin of 10 and centres at 40, 100 and
    // 160. Width 80 raises the count from 1 to 2, so the margin is -20 and the row sticks out 20
    // points on each side.
    const float margin = (size.width - static_cast<float>(n) * w) / 2;
    for (int i = 0; i < n; ++i) {
        auto sprite = engine::Sprite::createWithSpriteFrameName(art.idleFrame);
        sprite->setPosition(static_cast<float>(i) * w + margin + w / 2, size.height / 2);
        addChild(sprite);
        hurdelSprites_.push_back(sprite);
        if (art.idlePrefix) play(sprite, art.idlePrefix, art.idleFrames, kIdleFrameDelay, true);
    }
}

void KXHurdelLayer::removeHurdels() {
    const HurdleArt* art = artFor(hurdelType_);
    if (!art || removing_) return;
    removing_ = true;
    const engine::Size size = getContentSize();
    toolSprite_ = engine::Sprite::createWithSpriteFrameName(art->toolFrame);
    const engine::Size tool = toolSprite_->getContentSize();
    // The hammer's lower edge starts kHammerDrop points below the layer's top, and its centre a
    // quarter of its own width left of the layer.
    if (hurdelType_ == kHurdleRock)
        toolSprite_->setPosition(-tool.width / 4, size.height + tool.height / 2 - kHammerDrop);
    else
        toolSprite_->setPosition(0, size.height / 2);
    addChild(toolSprite_);
    play(toolSprite_, art->toolPrefix, art->toolFrames, art->toolFrameDelay, true);

    // The time is that of half the width at toolSpeed, yet the move spans the whole width: a plant
    // layer 160 wide takes 160 / 2 / 80 = 1 s, during which the scissor travels all 160 points.
    const float crossing = getCrossingSeconds();
    toolSprite_->runAction(engine::MoveBy::create(crossing, {size.width, 0}));
    scheduleOnce(
        [this](float) {
            switch (hurdelType_) {
                case kHurdlePlant:
                    removePlantHurdel();
                    break;
                case kHurdleRock:
                    removeRockHurdel();
                    break;
                // The type was found in kArt before the timer was set, so what is left here is
                // fire. A new row in kArt needs its own case, or it would end with the fire
                // frames.
                default:
                    removeFireHurdel();
                    break;
            }
        },
        "KXHurdelLayer.removal", crossing);
}

float KXHurdelLayer::getCrossingSeconds() const {
    const HurdleArt* art = artFor(hurdelType_);
    return art ? getContentSize().width / 2 / art->toolSpeed : 0.0f;
}

void KXHurdelLayer::removePlantHurdel() {
    finishRemoval("plant_remove_");
}

void KXHurdelLayer::removeRockHurdel() {
    finishRemoval("rock_remove_");
}

void KXHurdelLayer::removeFireHurdel() {
    finishRemoval("fire_remove_");
}

// The step shared by all three types, which differ only in the frame prefix. The tool is checked
// first because the public remove methods can be called without removeHurdels(), when there is
// none.
void KXHurdelLayer::finishRemoval(const char* removalPrefix) {
    if (toolSprite_) {
        toolSprite_->stopAllActions();
        toolSprite_->removeFromParentAndCleanup(true);
        toolSprite_.reset();
    }
    for (const auto& sprite : hurdelSprites_) {
        // The idle animation repeats forever and would keep changing the frame under the removal
        // animation.
        sprite->stopAllActions();
        play(sprite, removalPrefix, kRemovalFrames, kFastFrameDelay, false);
    }
    scheduleOnce([this](float) { removeAllHurdels(); }, "KXHurdelLayer.gone", kRemovalSeconds);
}

void KXHurdelLayer::removeAllHurdels() {
    // The parent may hold the last reference, so this one keeps the layer alive until the function
    // returns.
    engine::RefPtr<KXHurdelLayer> keep(this);
    removeFromParentAndCleanup(true);
}
