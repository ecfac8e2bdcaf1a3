#pragma once

#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

/// The hurdle drawn over one word: a transparent layer the size of the word's label, filled
/// with a row of idle sprites of its `HurdleType` (as many whole frames as fit, at least two,
/// centred). A removal powerup sends its tool across the word, then the sprites play their
/// removal animation and the layer goes 0.2 s later. Frames come from "PowerUps.plist".
///
///     auto hurdle = KXHurdelLayer::create();
///     hurdle->setContentSize(label->getBoundingBox().size);
///     hurdle->addHurdelWithHurdelType(kHurdlePlant);
///     panel->addChild(hurdle, 2);
///     hurdle->removeHurdels();  // the scissor
class KXHurdelLayer : public engine::ColorLayer {
public:
    static engine::RefPtr<KXHurdelLayer> create();

    /// 1, 2 or 3 store the type and lay the sprites for the current size; anything else is
    /// ignored.
    void addHurdelWithHurdelType(int type);
    int getHurdelType() const { return hurdelType_; }

    /// Starts the animated removal for the stored type (once; later calls are ignored).
    void removeHurdels();
    /// How long the tool takes to cross the word at the current size (0 for no type).
    float getCrossingSeconds() const;
    /// From removeHurdels() until the layer is gone: the crossing, then the removal animation.
    float getRemovalSeconds() const { return getCrossingSeconds() + kRemovalSeconds; }
    /// Second steps of the removal, run once the tool has crossed the word.
    void removePlantHurdel();
    void removeRockHurdel();
    void removeFireHurdel();
    /// Takes the layer out of its parent, stopping its actions and timers.
    void removeAllHurdels();

    const std::vector<engine::RefPtr<engine::Sprite>>& getHurdelSprites() const {
        return hurdelSprites_;
    }
    engine::Sprite* getToolSprite() const { return toolSprite_.get(); }

    bool init() override;

    static constexpr const char* kAtlasFile = "PowerUps.plist";
    /// How long the removal animation shows before the layer goes.
    static constexpr float kRemovalSeconds = 0.2f;

protected:
    KXHurdelLayer();
    ~KXHurdelLayer() override;

private:
    void layIdleSprites();
    void finishRemoval(const char* removalPrefix);

    int hurdelType_ = 0;
    bool removing_ = false;
    std::vector<engine::RefPtr<engine::Sprite>> hurdelSprites_;
    engine::RefPtr<engine::Sprite> toolSprite_;
};
