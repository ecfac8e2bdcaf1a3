#pragma once

#include <string>

#include "data/PriceTable.h"

namespace quill {

/// The ceilings every stored balance is held to: an add saturates there, and a value read back
/// beyond one is taken as the ceiling, so no sum of earned and stored values can overflow.
struct LedgerCeilings {
    static constexpr int kCoins = 999'999'999;
    static constexpr int kDiamonds = 9'999'999;
    static constexpr int kStars = 999'999;
    static constexpr int kLives = 999;
    static constexpr int kUnits = 999;
};

/// Where the game's earns and spends of store purchases go, each one progress unit across
/// both stores, with the durable purchase record beside the balance it changes. Takes plain
/// values (product ids, amounts, order ids) so that screens and tests call it alike.
///
///     if (!quill::Ledger::startPurchase("diamonds_10")) return;  // record not kept: no purchase
///     ...
///     quill::Ledger::creditPack("diamonds_10", quill::Ledger::Currency::kDiamonds, 10, orderId);
///
/// A report is credited when it carries an order id not credited before, or, when the host
/// gives none, when a purchase of that product is out (once for each). Main thread only.
class Ledger {
public:
    enum class Currency { kCoins, kDiamonds };
    /// kNotKept: the unit could not be written, so nothing is credited and the store must not
    /// be told it was.
    enum class Credit { kCredited, kRepeated, kUnasked, kNotKept };

    /// `value + delta` held to 0..`ceiling`, with no overflow on the way.
    static int saturatingAdd(int value, long long delta, int ceiling);
    /// `value` held to 0..`ceiling` (a value read back from a store).
    static int checked(int value, int ceiling);

    /// The prices charged, from the one price table (data/PriceTable.h): a life and a powerup
    /// unit in diamonds, and what an upgrade takes off its powerup's renew time (its coins are
    /// the table's by upgrades made: KXDBHelper::getRequredCoinsToUpgradePowerup).
    static constexpr int kLifePrice = PriceTable::kLife;
    static constexpr int kUnitPrice = PriceTable::kUnit;
    static constexpr float kRenewTimeSaved = PriceTable::kRenewTimeSaved;

    /// Buys a life for kLifePrice diamonds, as one unit; false (nothing written) when the
    /// diamonds do not reach it or the lives are full (KXZSessionController::kMaxLives).
    static bool buyLife();
    /// Buys one unit of powerup `type` for kUnitPrice diamonds, as one unit; false (nothing
    /// written) when the diamonds do not reach it or the count is at its ceiling.
    static bool buyUnit(int type);
    /// Buys the next upgrade of powerup `type` for its coins, as one unit; false (nothing
    /// written) when it is fully upgraded or the coins do not reach the price.
    static bool buyUpgrade(int type);

    /// Spends one unit of powerup `type` (used in play), as one unit; false when none is owned.
    static bool spendUnit(int type);
    /// The level's coins added to the player's, saturating, to go in the level's own unit.
    static void earnCoins(int coins);
    /// A level's start costs a life when the player has one, as one unit: true when one was
    /// taken (practice takes none).
    static bool takeLevelLife();
    /// Gives back the life a level's start took, as one unit (inside the level's own on a
    /// win): lives never go above KXZSessionController::kMaxLives by it, nor down.
    static void giveBackLevelLife();

    /// What a stage needing `stars` stars costs in diamonds instead (the one price of a stage).
    static constexpr int stagePrice(int stars) { return PriceTable::stage(stars); }
    /// The stars that open stage `stage` by themselves: four fifths of every earlier stage's
    /// three stars a level.
    static int stageStars(int stage);
    /// Pays stagePrice(stageStars(stage)) diamonds and opens `stage`, as one unit; false
    /// (nothing written) when the diamonds do not reach it or the stage is open already.
    static bool unlockStage(int stage);

    /// Writes the durable record of a purchase of `productId` started now; false (nothing
    /// written, one log line) when it could not be kept, and then no purchase may start.
    static bool startPurchase(const std::string& productId);
    /// Whether a purchase of `productId` is out (started and neither credited nor failed).
    static bool isPurchaseOut(const std::string& productId);
    /// Forgets the oldest purchase out of `productId` (any product for ""): the store said no.
    static void purchaseFailed(const std::string& productId);
    /// Credits `amount` of `currency` for a report of `productId`, with its order id ("" when
    /// the host gives none), and drops the matching purchase out, as one unit; or credits
    /// nothing and says why.
    static Credit creditPack(const std::string& productId, Currency currency, int amount,
                             const std::string& orderId);

    /// Writes the durable record of the gifts `ids` (comma-joined) about to be used at the
    /// host, beside any still out; false (nothing written, one log line) when it could not be
    /// kept.
    static bool startGifts(const std::string& ids);
    /// The gifts used at the host and not yet credited ("" for none): a start finds them when
    /// a kill came between the host's save and the game's, and asks for them again.
    static std::string giftsOut();
    /// Adds a life for each gift out (up to kMaxLives and the ceiling) and forgets them, as one
    /// unit; false when it could not be kept.
    static bool creditGifts();
    /// The host did not take the gifts out (a failure changes nothing there): forgotten.
    static void giftsFailed();

    /// A cloud copy of progress as the host passes it: the four exchange strings.
    struct Progress {
        std::string stars;
        std::string stages;
        std::string levels;
        std::string powerups;
    };
    /// Merges a cloud copy into the local progress as one unit: each record checked against
    /// the game's shape and the catalogue and merged by KXDBHelper's rules (the better of each,
    /// units bought and spent by their larger counters), the star totals counted again from
    /// the levels. Returns the progress as it is afterwards, for the host to keep.
    static Progress mergeCloudCopy(const Progress& cloud);

    /// Whether the order `orderId` has been credited (among the latest kOrdersKept).
    static bool wasCredited(const std::string& orderId);

    /// Settings key: the order ids credited, latest last.
    static constexpr const char* kOrdersKey = "CREDITED_ORDERS";
    /// Settings key: the gifts out, comma-joined.
    static constexpr const char* kGiftsOutKey = "GIFTS_OUT";
    /// Settings key: the purchases out, oldest first, as "product@seconds" joined by ";".
    static constexpr const char* kPurchasesOutKey = "PURCHASES_OUT";
    /// A store repeats a report soon after, or at the next start; this many are plenty.
    static constexpr std::size_t kOrdersKept = 100;
    /// Purchases out kept at most; an older one is dropped with a log line.
    static constexpr std::size_t kPurchasesOutKept = 20;
};

}  // namespace quill
