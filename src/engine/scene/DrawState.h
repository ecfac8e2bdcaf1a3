#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// What a node draws with besides its transform: its displayed opacity and colour (its own
/// multiplied by the cascading ancestors') and the clip rectangle in design units
/// (zero size = no clipping).
struct DrawState {
    std::uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
    Rect clip;

    Color4B vertexColor() const { return {color, opacity}; }
};

}  // namespace engine
