#pragma once

#include <utility>

#include "engine/scene/Quad.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Texture coordinates that show `frame` upright on a quad (corners bottom-left, bottom-right,
/// top-right, top-left). A rotated frame is stored turned 90 degrees clockwise, so the
/// picture's x runs down the texture.
inline QuadUV frameUV(const SpriteFrame& frame, bool flipX = false, bool flipY = false) {
    const Rect& r = frame.getRect();
    const Size& tex = frame.getTextureSize();
    const float texW = tex.width > 0 ? tex.width : 1;
    const float texH = tex.height > 0 ? tex.height : 1;
    QuadUV uv;
    if (frame.isRotated()) {
        float left = r.getMinX() / texW, right = (r.getMinX() + r.size.height) / texW;
        float top = r.getMinY() / texH, bottom = (r.getMinY() + r.size.width) / texH;
        if (flipX) std::swap(top, bottom);
        if (flipY) std::swap(left, right);
        uv.corner[0] = {left, top};
        uv.corner[1] = {left, bottom};
        uv.corner[2] = {right, bottom};
        uv.corner[3] = {right, top};
    } else {
        float left = r.getMinX() / texW, right = r.getMaxX() / texW;
        float top = r.getMinY() / texH, bottom = r.getMaxY() / texH;
        if (flipX) std::swap(left, right);
        if (flipY) std::swap(top, bottom);
        uv.corner[0] = {left, bottom};
        uv.corner[1] = {right, bottom};
        uv.corner[2] = {right, top};
        uv.corner[3] = {left, top};
    }
    return uv;
}

}  // namespace engine
