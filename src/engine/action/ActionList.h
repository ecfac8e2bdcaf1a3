#pragma once

#include <cstddef>
#include <vector>

#include "engine/action/FiniteTimeAction.h"

namespace engine::detail {

using ActionList = std::vector<RefPtr<FiniteTimeAction>>;

// Sequence::create / Spawn::create accept RefPtrs, raw pointers and a trailing nullptr.
inline void appendAction(ActionList&, std::nullptr_t) {}
inline void appendAction(ActionList& out, FiniteTimeAction* action) {
    if (action) out.emplace_back(action);
}
template <typename T>
void appendAction(ActionList& out, const RefPtr<T>& action) {
    if (action) out.emplace_back(action.get());
}

}  // namespace engine::detail
