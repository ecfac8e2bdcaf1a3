/*
 * Copies the stored balances into labels as grouped numbers. Nothing here watches the store, so
 * whoever changes a balance must call the matching refresh afterwards.
 */
#include "app/BalanceBar.h"

#include <string>

#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "data/NumberText.h"

namespace quill {

namespace {

engine::Label* addBalance(engine::Node& screen, int value, const BalanceBar::Place& place, int z) {
    return addHouseLabel(screen, groupedNumber(value),
                         TextStyle{place.size}.anchoredAt(place.anchor), place.at, z);
}

}  // namespace

// Call it once per screen: a second call adds three more labels and points the bar at those.
void BalanceBar::add(engine::Node& screen, const Layout& layout, int z) {
    auto* db = KXDBController::sharedInstence();
    lives_ = addBalance(screen, db->getUserLives(), layout.lives, z);
    coins_ = addBalance(screen, db->getUserCoins(), layout.coins, z);
    diamonds_ = addBalance(screen, db->getUserDiamonds(), layout.diamonds, z);
}

// Before add the pointers are null and this does nothing; afterwards the labels must still exist,
// since the bar does not keep them alive.
void BalanceBar::refreshWallet() {
    auto* db = KXDBController::sharedInstence();
    if (coins_) coins_->setString(groupedNumber(db->getUserCoins()));
    if (diamonds_) diamonds_->setString(groupedNumber(db->getUserDiamonds()));
}

void BalanceBar::refreshLives() {
    if (lives_) lives_->setString(groupedNumber(KXDBController::sharedInstence()->getUserLives()));
}

}  // namespace quill
