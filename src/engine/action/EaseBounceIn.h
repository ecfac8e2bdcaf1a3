#pragma once

#include "engine/action/EaseBounce.h"

namespace engine {

/// The bounce curve played backwards in time: three growing bounces, then the leap to 1.
using EaseBounceIn = EaseBounceCurve<EaseBounce::Curve::In>;

}  // namespace engine
