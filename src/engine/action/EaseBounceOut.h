#pragma once

#include "engine/action/EaseBounce.h"

namespace engine {

/// Plays `action` through the bounce-out curve; the reverse is EaseBounceIn of the reverse.
using EaseBounceOut = EaseBounceCurve<EaseBounce::Curve::Out>;

}  // namespace engine
