#pragma once

#include "engine/action/CompositeAction.h"

namespace engine {

/// Runs its actions one after another. Zero-length steps all run in the frame they are
/// reached, each exactly once, in order. The reverse runs the reverses last to first.
using Sequence = CompositeActionWith<CompositeAction::Order::InTurn>;

}  // namespace engine
