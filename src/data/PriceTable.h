#pragma once

#include <array>

namespace quill {

/// Every price of the game, written once. The ledger (app/Ledger.h) charges them, the upgrade
/// rule of the cloud copy's helper (KXDBHelper) prices upgrades from them, and the screens and
/// the tests read them here, so no two can disagree.
///
///     const int coins = quill::PriceTable::upgrade(KXDBHelper::getPowerupUpgrades(type));
struct PriceTable {
    /// Diamonds for one life.
    static constexpr int kLife = 5;
    /// Diamonds for one unit of a single-use powerup (word booster, bomb, time freezer).
    static constexpr int kUnit = 10;
    /// Seconds one upgrade takes off a renewing powerup's renew time.
    static constexpr float kRenewTimeSaved = 1.5f;
    /// Coins for the next upgrade of a renewing powerup, by the upgrades made so far.
    static constexpr std::array<int, 5> kUpgrades = {500, 5000, 30000, 60000, 100000};

    /// Coins for the next upgrade after `made`; 0 (no further upgrade) past the last one or
    /// for a count below 0.
    static constexpr int upgrade(int made) {
        return made >= 0 && made < static_cast<int>(kUpgrades.size()) ? kUpgrades[made] : 0;
    }
    /// Diamonds for a stage that `stars` stars would open.
    static constexpr int stage(int stars) { return 2 * stars; }
};

}  // namespace quill
