#pragma once

#include "engine/scene/Layer.h"

namespace engine {

/// A solid rectangle of colour; its alpha is its opacity. Unlike a plain layer its opacity
/// does not reach its children: a half-dark veil keeps the panel on it fully opaque.
class ColorLayer : public Layer {
public:
    /// Covers the design canvas.
    static RefPtr<ColorLayer> create(Color4B color);
    static RefPtr<ColorLayer> create(Color4B color, float width, float height);

    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    ColorLayer(Color4B color, float width, float height);
};

}  // namespace engine
