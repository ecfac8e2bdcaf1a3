#pragma once

#include "engine/action/CompositeAction.h"

namespace engine {

/// Runs its actions together; it lasts as long as the longest.
using Spawn = CompositeActionWith<CompositeAction::Order::Together>;

}  // namespace engine
