#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

/// The five-square bar of an upgradable powerup's row: one filled square for each upgrade
/// bought. Its content is five squares wide, with 5 points between them, and one square high;
/// its origin is its bottom-left corner.
///
///     auto bar = KXUpgradeRefill::create();
///     bar->setProgress(KXDBHelper::getPowerupUpgrades(type));
class KXUpgradeRefill : public engine::Layer {
public:
    static engine::RefPtr<KXUpgradeRefill> create();

    bool init() override;

    /// Lays out the five empty squares left to right.
    void addItems();
    /// Fills the first `count` squares (at most five; none for a count below one).
    void setProgress(int count);
    /// Fills the next square, unless all five are.
    void incrementPorgress();

    int getProgress() const { return progress_; }
    /// How many filled squares show.
    int filledSquares() const { return static_cast<int>(filled_.size()); }

    static constexpr int kSquares = 5;
    static constexpr float kGap = 5;

    KXUpgradeRefill() = default;

private:
    void fill(int index);

    std::vector<engine::Sprite*> squares_;
    std::vector<engine::Sprite*> filled_;
    int progress_ = 0;
};
