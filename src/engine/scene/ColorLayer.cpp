/*
 * Draws one quad the size of the layer's content, using the colour and opacity passed in the draw
 * state rather than the layer's own.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Quad.h"

namespace engine {

RefPtr<ColorLayer> ColorLayer::create(Color4B color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    return RefPtr<ColorLayer>(new ColorLayer(color, width, height));
}

ColorLayer::ColorLayer(Color4B color, float width, float height) {
    setContentSize({width, height});
    // The colour is split: red, green and blue become the node's colour, and alpha its opacity.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // With both cascades off, neither fading nor tinting the layer changes its children.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
}

void ColorLayer::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    const Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0 || state.opacity == 0) return;
    addQuad(list, world, {0, 0, s.width, s.height}, state.vertexColor(), 0, QuadUV{}, state.clip);
}

}  // namespace engine
