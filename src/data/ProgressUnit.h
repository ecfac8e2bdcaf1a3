#pragma once

#include "data/KXDBController.h"

namespace quill {

/// One player action that changes stored progress (a level's end, a purchase, lives given or
/// refilled, a powerup spent), kept as one unit across the settings store and the database:
/// after a kill or a power cut at any moment the next start finds the state before the action
/// or the state after it, never a mix. The unit is the scope: the writes made while it lives
/// are kept together when it goes. Units nest; the outermost one commits.
///
///     {
///         quill::ProgressUnit unit;
///         db->updateDiamonds(db->getUserDiamonds() - 5);
///         db->updateLives(db->getUserLives() + 1);
///     }   // both, or neither
///
/// How: the settings store's writes form one transaction, which also carries the database's
/// writes as absolute values; the database commits next. A start that finds those values still
/// waiting writes them again (KXDBController::finishInterruptedUnit).
class ProgressUnit {
public:
    ProgressUnit() { KXDBController::sharedInstence()->beginProgressUnit(); }
    ~ProgressUnit() {
        if (!committed_) KXDBController::sharedInstence()->commitProgressUnit();
    }
    /// Commits now, for a caller that must know: false when the writes were not kept.
    bool commit() {
        committed_ = true;
        return KXDBController::sharedInstence()->commitProgressUnit();
    }
    ProgressUnit(const ProgressUnit&) = delete;
    ProgressUnit& operator=(const ProgressUnit&) = delete;

private:
    bool committed_ = false;
};

}  // namespace quill
