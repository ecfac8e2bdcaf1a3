#pragma once

#include "engine/backend/DrawList.h"
#include "engine/base/AffineTransform.h"

namespace engine {

/// Texture coordinates of a quad's corners: bottom-left, bottom-right, top-right, top-left.
struct QuadUV {
    Vec2 corner[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
};

/// Appends the local rectangle `local` mapped through `world`.
inline void addQuad(DrawList& list, const AffineTransform& world, const Rect& local, Color4B color,
                    TextureId texture, const QuadUV& uv, const Rect& clip) {
    const Vec2 p[4] = {{local.getMinX(), local.getMinY()},
                       {local.getMaxX(), local.getMinY()},
                       {local.getMaxX(), local.getMaxY()},
                       {local.getMinX(), local.getMaxY()}};
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 w = world.apply(p[i]);
        v[i] = {w.x, w.y, uv.corner[i].x, uv.corner[i].y, color};
    }
    list.addQuad(texture, v, clip);
}

}  // namespace engine
