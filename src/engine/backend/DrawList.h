#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Backend texture handle; 0 means "no texture" (vertex colour only).
using TextureId = std::uint32_t;

/// One vertex in design units (origin bottom-left, y up), texture coordinates 0..1 with v down
/// the image, colour already multiplied by the node's opacity.
struct DrawVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4B color;

    bool operator==(const DrawVertex&) const = default;
};

/// How a command's pixels meet what is drawn already: over it by their alpha, or added to
/// it (glows, fire).
enum class BlendMode : std::uint8_t { Alpha, Additive };

/// A run of triangles that share a texture, clip rectangle and blend mode.
struct DrawCommand {
    TextureId texture = 0;
    Rect clip;  // design units; a zero-size rectangle means "no clipping"
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;

    bool operator==(const DrawCommand&) const = default;
};

/// Everything one frame draws, in drawing order; knows nothing of the backend.
/// Consecutive triangles with the same texture and clip share one command.
struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    Color4B clearColor{0, 0, 0, 255};

    bool operator==(const DrawList&) const = default;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }

    /// Appends a quad given its four corners in the order bottom-left, bottom-right,
    /// top-right, top-left; starts a new command only when texture or clip change.
    void addQuad(TextureId texture, const DrawVertex (&corners)[4], const Rect& clip = {}) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const auto& c : corners) vertices.push_back(c);
        beginCommand(texture, clip);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        commands.back().indexCount += 6;
    }

    /// Makes sure the last command draws with `texture`, `clip` and `blend`.
    void beginCommand(TextureId texture, const Rect& clip, BlendMode blend = BlendMode::Alpha) {
        if (commands.empty() || commands.back().texture != texture ||
            !(commands.back().clip == clip) || commands.back().blend != blend) {
            DrawCommand cmd;
            cmd.texture = texture;
            cmd.clip = clip;
            cmd.blend = blend;
            cmd.firstIndex = static_cast<std::uint32_t>(indices.size());
            commands.push_back(cmd);
        }
    }
};

}  // namespace engine
