/*
 * Supplies the fallback reverse, which logs and returns null, and a clone typed for use inside
 * other timed actions.
 */
#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<FiniteTimeAction> FiniteTimeAction::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return refCast<FiniteTimeAction>(clone());
}

}  // namespace engine
