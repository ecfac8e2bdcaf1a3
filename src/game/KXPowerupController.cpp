/*
 * Tracks which powerups can be used in a flag array indexed by type. Using one clears its flag,
 * and for a renewing type starts a one-shot timer whose callback runs through activate(), which
 * sets the flag again and tells the delegate. Permanent removal lives in a second array that
 * nothing here clears, and the two arrays never affect each other.
 */
#include "game/KXPowerupController.h"

#include <string>

#include "data/KXDBController.h"
#include "game/PowerupType.h"

engine::RefPtr<KXPowerupController> KXPowerupController::create() {
    engine::RefPtr<KXPowerupController> controller(new KXPowerupController);
    if (!controller->init()) return nullptr;
    return controller;
}

bool KXPowerupController::isPowerupActivated(int type) const {
    // The range test comes first so that an out-of-range type never indexes the array. A removed
    // type can still answer true here.
    return type >= kFirstPowerupType && type <= kLastPowerupType && available_[type];
}

bool KXPowerupController::isPowerUpDeactivatedParmanently(int type) const {
    return isRemovalPowerup(type) && removed_[type];
}

void KXPowerupController::parmanentlyDeactivate(int type) {
    if (isRemovalPowerup(type)) removed_[type] = true;
}

void KXPowerupController::deactivatePowerup(int type) {
    if (type < kFirstPowerupType || type > kLastPowerupType) return;
    available_[type] = false;
    if (!isRenewingPowerup(type)) return;
    // Read at each use, so an upgrade bought between levels counts from the next one.
    float renew = KXDBController::sharedInstence()->getPowerupRenewTime(type);
    // A damaged record (below zero or not a number) renews at once rather than never.
    if (!(renew > 0)) renew = 0;
    // The type is part of the key, so timers of different types have distinct names.
    std::string key = "activate_" + std::to_string(type);
    switch (type) {
        case kPowerupAutofill:
            scheduleOnce([this](float) { activateAutofill(); }, key, renew);
            break;
        case kPowerupScissor:
            scheduleOnce([this](float) { activateRemovePlant(); }, key, renew);
            break;
        case kPowerupHammer:
            scheduleOnce([this](float) { activateRemoveRock(); }, key, renew);
            break;
        default:
            scheduleOnce([this](float) { activateRemoveFire(); }, key, renew);
            break;
    }
}

void KXPowerupController::activateAutofill() {
    activate(kPowerupAutofill);
}
void KXPowerupController::activateRemovePlant() {
    activate(kPowerupScissor);
}
void KXPowerupController::activateRemoveRock() {
    activate(kPowerupHammer);
}
void KXPowerupController::activateRemoveFire() {
    activate(kPowerupWater);
}

void KXPowerupController::activate(int type) {
    // The flag is set before the delegate hears of it, so a delegate that asks
    // isPowerupActivated() from the callback gets true.
    available_[type] = true;
    if (delegate_) delegate_->powerupDidActivate(type);
}
