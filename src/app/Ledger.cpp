/*
 * Moves coins, diamonds, lives, powerup units and stages in the player database, and keeps lists
 * of purchases and gifts out and of orders credited in the settings store. A typical spend reads
 * the balance, holds it to its ceiling, returns false if it falls short, and only then opens a
 * ProgressUnit around the writes that belong together. A store purchase runs from startPurchase to
 * creditPack or purchaseFailed, and gifts from startGifts to creditGifts or giftsFailed; the start
 * call must return true before anything happens outside the game. The class holds no state of its
 * own, so every call works from what the stores say at that moment.
 */
#include "app/Ledger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "data/KXDBHelper.h"
#include "data/ProgressUnit.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

// The store is read only once the controller has opened it (finishing an interrupted unit).
engine::SettingsStore& settings() {
    KXDBController::sharedInstence();
    return *engine::SettingsStore::getInstance();
}

// Ids are the store's: anything but letters, digits and "-._" is written as %XX, so the ";"
// between entries and the "@" before a time can never come from inside one.
std::string encode(const std::string& id) {
    // "gold pack@1" becomes "gold%20pack%401". The percent sign is escaped too, so two different
    // ids cannot end up as the same text.
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for the negative values a plain char
    // can hold in non-ASCII text.
    for (unsigned char c : id) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Entries come back still encoded and in stored order. Empty ones are skipped, so "a;;b;" reads as
// "a" and "b", and a missing or empty value gives an empty list.
std::vector<std::string> readList(const char* key) {
    std::vector<std::string> items;
    const std::string text = settings().getStringForKey(key);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Keeps the latest `kept` entries.
void writeList(const char* key, const std::vector<std::string>& items, std::size_t kept) {
    // The size is compared before subtracting because an unsigned difference would wrap on a short
    // list. With 21 items and 20 kept, drop is 1 and the first, oldest item is left out.
    const std::size_t drop = items.size() > kept ? items.size() - kept : 0;
    std::string text;
    for (std::size_t i = drop; i < items.size(); ++i) {
        if (!text.empty()) text += ';';
        text += items[i];
    }
    settings().setStringForKey(key, text);
}

// An entry without "@" is returned whole, since substr takes npos as "to the end".
std::string productOf(const std::string& entry) {
    return entry.substr(0, entry.find('@'));
}

// The oldest purchase out of `productId` ("" for any); end() when there is none.
std::vector<std::string>::iterator findOut(std::vector<std::string>& outs,
                                           const std::string& productId) {
    // Entries hold encoded ids, so the wanted id is encoded before comparing. New entries are
    // appended, which makes the first match the oldest. The iterator points into the caller's
    // vector and is good only until that vector changes.
    const std::string encoded = encode(productId);
    return std::find_if(outs.begin(), outs.end(), [&](const std::string& entry) {
        return productId.empty() || productOf(entry) == encoded;
    });
}

// Gives 0 when the Director has no clock. The time is cut off by productOf before matching, so a
// purchase is still found with a time of 0.
long long nowSeconds() {
    auto* clock = engine::Director::getInstance()->getClock();
    return clock ? clock->nowSeconds() : 0;
}

}  // namespace

int Ledger::saturatingAdd(int value, long long delta, int ceiling) {
    // Added as long long because the int sum could overflow. With a ceiling of 999, 998 + 5 gives
    // 1003 and is held to 999; 2 - 5 gives -3 and is held to 0.
    const long long sum = static_cast<long long>(checked(value, ceiling)) + delta;
    return static_cast<int>(std::clamp<long long>(sum, 0, ceiling));
}

int Ledger::checked(int value, int ceiling) {
    return std::clamp(value, 0, ceiling);
}

bool Ledger::buyLife() {
    auto* db = KXDBController::sharedInstence();
    const int diamonds = checked(db->getUserDiamonds(), LedgerCeilings::kDiamonds);
    const int lives = checked(db->getUserLives(), LedgerCeilings::kLives);
    // Both refusals come before the unit is opened, so a refused purchase writes nothing.
    if (diamonds < kLifePrice || lives >= KXZSessionController::kMaxLives) return false;
    const ProgressUnit unit;  // the diamonds paid and the life bought
    db->updateDiamonds(diamonds - kLifePrice);
    db->updateLives(saturatingAdd(lives, 1, LedgerCeilings::kLives));
    return true;
}

bool Ledger::buyUnit(int type) {
    auto* db = KXDBController::sharedInstence();
    const int diamonds = checked(db->getUserDiamonds(), LedgerCeilings::kDiamonds);
    const int owned = checked(db->getPowerupStatus(type), LedgerCeilings::kUnits);
    // At the ceiling the unit is refused, not saturated, so the player never pays for one that
    // would not be counted.
    if (diamonds < kUnitPrice || owned >= LedgerCeilings::kUnits) return false;
    const ProgressUnit unit;      // the diamonds paid and the unit bought
    db->addBoughtUnits(type, 1);  // its bought counter too, for the cloud copy's merge
    db->updateDiamonds(diamonds - kUnitPrice);
    return true;
}

bool Ledger::buyUpgrade(int type) {
    // Read at each touch: a touch after the last upgrade finds the powerup full.
    const int price = KXDBHelper::getRequredCoinsToUpgradePowerup(type);
    // A price of 0 or less means there is no further upgrade. Without this check the coins test
    // would pass and the renew time would shrink for nothing.
    if (price <= 0) return false;
    auto* db = KXDBController::sharedInstence();
    const int coins = checked(db->getUserCoins(), LedgerCeilings::kCoins);
    if (coins < price) return false;
    const ProgressUnit unit;  // the coins paid and the shorter renew time
    db->updateUserCoins(coins - price);
    db->updatePowerupRenewTime(type, db->getPowerupRenewTime(type) - kRenewTimeSaved);
    return true;
}

bool Ledger::spendUnit(int type) {
    auto* db = KXDBController::sharedInstence();
    const int owned = checked(db->getPowerupStatus(type), LedgerCeilings::kUnits);
    if (owned <= 0) {
        // Reached with a stored count of 0 or below; a negative one is reset to 0 so that it does
        // not swallow units added later.
        if (db->getPowerupStatus(type) != 0) db->updatePowerupStatus(type, 0);
        return false;
    }
    const ProgressUnit unit;
    // The spent counter moves with the count, so a merge with an older cloud copy keeps it spent.
    return db->spendUnit(type);
}

void Ledger::earnCoins(int coins) {
    auto* db = KXDBController::sharedInstence();
    const ProgressUnit unit;  // inside the level's unit, when there is one
    db->updateUserCoins(saturatingAdd(db->getUserCoins(), coins, LedgerCeilings::kCoins));
}

bool Ledger::takeLevelLife() {
    auto* db = KXDBController::sharedInstence();
    const int stored = db->getUserLives();
    const int lives = checked(stored, LedgerCeilings::kLives);
    const ProgressUnit unit;
    // With none left, a damaged negative count is still mended to none.
    if (lives > 0 || stored != 0) db->updateLives(std::max(lives - 1, 0));
    return lives > 0;
}

void Ledger::giveBackLevelLife() {
    auto* db = KXDBController::sharedInstence();
    const int lives = checked(db->getUserLives(), LedgerCeilings::kLives);
    const ProgressUnit unit;
    // The inner min stops the extra life at kMaxLives, and the outer max keeps a player who
    // already holds more from losing any. One below the maximum rises to it; two above stays two
    // above.
    db->updateLives(std::max(lives, std::min(lives + 1, KXZSessionController::kMaxLives)));
}

int Ledger::stageStars(int stage) {
    auto* db = KXDBController::sharedInstence();
    int sum = 0;
    // The fraction is dropped after each stage, not once at the end: two earlier stages of 16
    // levels give 38, then 38 + 38.4, cut to 76. Stage 0 needs 0 stars.
    for (int j = 0; j < stage; ++j)
        sum = static_cast<int>(sum + (db->getNumberOfLevels(j) * 3) * 0.8);
    return sum;
}

bool Ledger::unlockStage(int stage) {
    auto* db = KXDBController::sharedInstence();
    if (db->getStageStatus(stage) != 0) return false;
    const int price = stagePrice(stageStars(stage));
    const int diamonds = checked(db->getUserDiamonds(), LedgerCeilings::kDiamonds);
    if (diamonds < price) return false;
    const ProgressUnit unit;  // the diamonds paid and the stage opened
    db->updateDiamonds(diamonds - price);
    db->updateStageStatus(stage, 1);
    return true;
}

bool Ledger::startPurchase(const std::string& productId) {
    ProgressUnit unit;
    auto outs = readList(kPurchasesOutKey);
    // A full list loses its front entry in writeList below, so it is logged here while it can
    // still be named.
    if (outs.size() >= kPurchasesOutKept)
        engine::log("Ledger: purchase '%s' out since long ago forgotten", outs.front().c_str());
    outs.push_back(encode(productId) + "@" + std::to_string(nowSeconds()));
    writeList(kPurchasesOutKey, outs, kPurchasesOutKept);
    // The result is needed here, so the unit is committed by hand instead of being left to the end
    // of the scope.
    if (unit.commit()) return true;
    engine::log("Ledger: the record of a purchase of '%s' cannot be kept; not purchased",
                productId.c_str());
    return false;
}

bool Ledger::isPurchaseOut(const std::string& productId) {
    auto outs = readList(kPurchasesOutKey);
    // An empty id asks whether a purchase of any product is out.
    return findOut(outs, productId) != outs.end();
}

void Ledger::purchaseFailed(const std::string& productId) {
    auto outs = readList(kPurchasesOutKey);
    auto it = findOut(outs, productId);
    if (it == outs.end()) return;
    outs.erase(it);
    const ProgressUnit unit;
    writeList(kPurchasesOutKey, outs, kPurchasesOutKept);
}

Ledger::Credit Ledger::creditPack(const std::string& productId, Currency currency, int amount,
                                  const std::string& orderId) {
    auto outs = readList(kPurchasesOutKey);
    auto out = findOut(outs, productId);
    // An order id is checked first, and a repeat leaves the list of purchases out untouched. A new
    // order id is enough by itself: the pack is credited even when no purchase of it is out.
    if (!orderId.empty() && wasCredited(orderId)) {
        engine::log("Purchase order '%s' of '%s' was credited before; nothing credited",
                    orderId.c_str(), productId.c_str());
        return Credit::kRepeated;
    }
    if (orderId.empty() && out == outs.end()) {
        engine::log("Purchase of '%s' reported with no order id and none out; nothing credited",
                    productId.c_str());
        return Credit::kUnasked;
    }
    auto* db = KXDBController::sharedInstence();
    ProgressUnit unit;  // the pack, its order and the purchase out: all kept, or none
    if (currency == Currency::kCoins)
        db->updateUserCoins(saturatingAdd(db->getUserCoins(), amount, LedgerCeilings::kCoins));
    else
        db->updateDiamonds(saturatingAdd(db->getUserDiamonds(), amount, LedgerCeilings::kDiamonds));
    // The iterator found at the top is still good because outs has not changed since. One report
    // removes one entry, so two purchases of the same product need two reports.
    if (out != outs.end()) {
        outs.erase(out);
        writeList(kPurchasesOutKey, outs, kPurchasesOutKept);
    }
    if (!orderId.empty()) {
        auto orders = readList(kOrdersKey);
        // Stored encoded, the form wasCredited compares. Once kOrdersKept is passed the oldest id
        // drops off and is no longer recognised as a repeat.
        orders.push_back(encode(orderId));
        writeList(kOrdersKey, orders, kOrdersKept);
    }
    if (unit.commit()) return Credit::kCredited;
    engine::log("Purchase of '%s' could not be kept; nothing credited", productId.c_str());
    return Credit::kNotKept;
}

bool Ledger::startGifts(const std::string& ids) {
    ProgressUnit unit;
    // Gifts out from before are still owed: kept beside the new ones.
    const std::string out = giftsOut();
    // "a,b" already out and "c" new are stored as "a,b,c". Ids are not encoded here, so none may
    // contain a comma: creditGifts counts gifts by the commas.
    settings().setStringForKey(kGiftsOutKey, out.empty() ? ids : out + "," + ids);
    if (unit.commit()) return true;
    engine::log("Ledger: the record of the gifts '%s' cannot be kept; not used", ids.c_str());
    return false;
}

std::string Ledger::giftsOut() {
    return settings().getStringForKey(kGiftsOutKey);
}

bool Ledger::creditGifts() {
    const std::string ids = giftsOut();
    if (ids.empty()) return false;
    // Two commas mean three gifts; the empty list has already returned.
    const long long gifts = std::count(ids.begin(), ids.end(), ',') + 1;
    auto* db = KXDBController::sharedInstence();
    ProgressUnit unit;  // the lives and the end of the gifts out
    const int lives = saturatingAdd(db->getUserLives(), gifts, LedgerCeilings::kLives);
    // The limit is kMaxLives, or the present lives if they are already higher, so gifts never
    // lower the count. The old lives are read again here before updateLives runs.
    db->updateLives(std::min(lives, std::max(KXZSessionController::kMaxLives,
                                             checked(db->getUserLives(), LedgerCeilings::kLives))));
    settings().setStringForKey(kGiftsOutKey, "");
    if (unit.commit()) return true;
    engine::log("Ledger: the lives of the gifts '%s' cannot be kept", ids.c_str());
    return false;
}

void Ledger::giftsFailed() {
    const ProgressUnit unit;
    settings().setStringForKey(kGiftsOutKey, "");
}

bool Ledger::wasCredited(const std::string& orderId) {
    const std::string encoded = encode(orderId);
    for (const std::string& order : readList(kOrdersKey))
        if (order == encoded) return true;
    return false;
}

Ledger::Progress Ledger::mergeCloudCopy(const Progress& cloud) {
    const ProgressUnit unit;
    // Despite their names, these four calls take the cloud strings in and merge them into the
    // local progress.
    KXDBHelper::getBestStars(cloud.stars.c_str());
    KXDBHelper::getBestStages(cloud.stages.c_str());
    KXDBHelper::getBestLevels(cloud.levels.c_str());
    KXDBHelper::getBestPowerups(cloud.powerups.c_str());
    // The totals are counted from the levels, which merge after them.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    // Read back after all four merges, so the strings returned hold the merged progress and not
    // the cloud's own values. A null string is returned as empty.
    return {text(KXDBHelper::getStarsStringForJava()), text(KXDBHelper::getStagesStringForJava()),
            text(KXDBHelper::getLevelsStringForJava()),
            text(KXDBHelper::getPowerupStringForJava())};
}

}  // namespace quill
