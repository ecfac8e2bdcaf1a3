#include "game/PowerupLoadout.h"

#include <vector>

#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "game/PowerupType.h"

namespace {

/// The hurdles each stage lays, hence the removers it offers.
std::vector<int> removalPowerupsOfStage(int stage) {
    switch (stage) {
        case 0:
            return {kPowerupScissor};
        case 1:
            return {kPowerupHammer};
        case 2:
            return {kPowerupWater};
        case 3:
            return {kPowerupScissor, kPowerupHammer};
        case 4:
            return {kPowerupHammer, kPowerupWater};
        case 5:
            return {kPowerupScissor, kPowerupWater};
        case 6:
            return {kPowerupScissor, kPowerupHammer, kPowerupWater};
        default:
            engine::log("applyPowerupLoadout: no hurdle removers for stage %d", stage);
            return {};
    }
}

}  // namespace

void applyPowerupLoadout() {
    auto* session = KXZSessionController::sharedInstence();
    auto* db = KXDBController::sharedInstence();
    session->removeAllpowerUps();
    session->addPowerUpInCurrentSession(kPowerupAutofill);
    for (int type : removalPowerupsOfStage(session->getCurrentStage()))
        session->addPowerUpInCurrentSession(type);
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        if (db->getPowerupStatus(type) > 0) session->addPowerUpInCurrentSession(type);
}
