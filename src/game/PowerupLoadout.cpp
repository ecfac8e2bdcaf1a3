/*
 * Rebuilds the session's powerup list from the current stage and the player's stored powerups. The
 * order is fixed: autofill, the stage's removers, then owned single-use ones.
 */
#include "game/PowerupLoadout.h"

#include <vector>

#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "game/PowerupType.h"

namespace {

/// A stage offers the remover of each hurdle kind it lays.
std::vector<int> removalPowerupsOfStage(int stage) {
    std::vector<int> removers;
    // An unknown stage only loses its removers; autofill and the owned powerups are still added.
    if (!isStage(stage)) {
        engine::log("applyPowerupLoadout: no hurdle removers for stage %d", stage);
        return removers;
    }
    for (int kind : stageHurdles(stage)) removers.push_back(removerOf(kind));
    return removers;
}

}  // namespace

void applyPowerupLoadout() {
    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    session->removeAllpowerUps();
    session->addPowerUpInCurrentSession(kPowerupAutofill);
    for (int type : removalPowerupsOfStage(session->getCurrentStage()))
        session->addPowerUpInCurrentSession(type);
    // Unlike the powerups above, these three need a stored status above zero.
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        if (db->getPowerupStatus(type) > 0) session->addPowerUpInCurrentSession(type);
}
