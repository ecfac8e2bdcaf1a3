#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace quill {

/// The balances a screen's top bar shows, the diamonds, coins and lives, each a number in the
/// house's display font, as stored (KXDBController) when the bar is added and when it is told
/// to read them again. The labels are the screen's children; the bar only points at them.
///
///     balances_.add(*this, {{{x, y}, 30}, {{x2, y}, 30}, {{x3, y}, 35, {0, 0.5f}}}, kLabelZ);
///     ...
///     balances_.refreshWallet();   // after a purchase
class BalanceBar {
public:
    /// Where one balance goes: its label's position, font size and anchor point.
    struct Place {
        engine::Vec2 at;
        float size;
        engine::Vec2 anchor{0.5f, 0.5f};
    };
    struct Layout {
        Place diamonds;
        Place coins;
        Place lives;
    };

    /// Adds the three labels to `screen` at `z`, lives first, then coins, then diamonds.
    void add(engine::Node& screen, const Layout& layout, int z);
    /// Reads the diamonds and coins again.
    void refreshWallet();
    /// Reads the lives again.
    void refreshLives();

    engine::Label* diamonds() const { return diamonds_; }
    engine::Label* coins() const { return coins_; }
    engine::Label* lives() const { return lives_; }

private:
    engine::Label* diamonds_ = nullptr;
    engine::Label* coins_ = nullptr;
    engine::Label* lives_ = nullptr;
};

}  // namespace quill
