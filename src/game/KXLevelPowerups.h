#pragma once

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/KXWordBooster.h"

class KXHudLayer;
class KXParagraph;
namespace engine {
class TextField;
}

/// What the word booster, the bomb and the time freezer do to a level in play. It is a child
/// of the level and keeps its timers on its own clock, which the level pauses and resumes with
/// its own; the level reaches it through the powerup operations it is asked for by name.
///
///     powerups_ = KXLevelPowerups::create(this);   // the level is the host
///     powerups_->apply(kPowerupBomb);
class KXLevelPowerups : public engine::Node {
public:
    /// What the effects need of the level.
    class Host {
    public:
        virtual ~Host() = default;
        virtual engine::Node& levelNode() = 0;  // shaken by the bomb
        /// The flash's and the frost's parent, under the furniture (LevelLayout::backdrop).
        virtual engine::Node& levelBackdrop() = 0;
        virtual KXParagraph& levelParagraph() = 0;
        virtual engine::TextField& levelTextField() = 0;
        virtual KXHudLayer& levelHud() = 0;
        virtual bool isLevelOver() const = 0;
        /// A word the booster typed was accepted (the paragraph's last one too: the level
        /// ends once it has counted it).
        virtual void boosterTypedWord() = 0;
        /// The typing clock stops for `seconds` (true) or runs again (false).
        virtual void freezeClock(bool frozen, float seconds) = 0;
    };

    static engine::RefPtr<KXLevelPowerups> create(Host* host);

    /// What powerup `type` does, but for autofill, which types for the player and so is the
    /// level's to count: a remover clears the next hurdle of its kind, the booster types five
    /// words. Anything else is ignored.
    void apply(int type);

    /// Types the next `count` words, a letter every 0.1 s, with the HUD off until done.
    void applyWordBooster(int count);
    void updateAnimationForbooster();
    /// Shakes the level, flashes white and clears every hurdle, with the HUD off meanwhile.
    void applyBombBooster();
    /// The end of a booster or the bomb: the HUD back on, the flash gone.
    void boosterCompleted();
    /// Ten seconds without the clock, under frost that fades when they are over.
    void applyTimeFreezer();
    void removeTimeFreezer();

    /// Use create; public for createAndInit.
    explicit KXLevelPowerups(Host* host) : host_(host) {}

    static constexpr int kFreezerTag = 5007;
    static constexpr int kBoosterOverlayTag = 5008;

private:
    Host* host_;  // the level, which owns this node
    KXWordBooster booster_;
    engine::ColorLayer* flash_ = nullptr;
    engine::Sprite* frost_ = nullptr;
};
