/*
 * Builds a window-sized node whose centre anchor is the pivot for scaling and rotation but does
 * not shift its position.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer);
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

}  // namespace engine
