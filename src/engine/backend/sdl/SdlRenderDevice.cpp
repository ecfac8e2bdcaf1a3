#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

TextureId SdlRenderDevice::createTexture(const Image& image) {
    static const std::uint8_t kTransparent[4] = {0, 0, 0, 0};
    const bool blank =
        image.empty() || image.rgba.size() < std::size_t(image.width) * image.height * 4;
    const int w = blank ? 1 : image.width;
    const int h = blank ? 1 : image.height;
    // ABGR8888 is R, G, B, A in memory order on little-endian machines: the Image layout.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        log("SdlRenderDevice: cannot create a %d x %d texture: %s", w, h, SDL_GetError());
        return 0;
    }
    SDL_UpdateTexture(texture, nullptr, blank ? kTransparent : image.rgba.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureId id = nextId_++;
    textures_[id] = texture;
    return id;
}

void SdlRenderDevice::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

SDL_Texture* SdlRenderDevice::findTexture(TextureId id) {
    if (id == 0) return nullptr;
    auto it = textures_.find(id);
    if (it != textures_.end()) return it->second;
    // A stale id draws as flat colour (a visible placeholder) and is named once.
    if (reportedMissing_.insert(id).second)
        log("SdlRenderDevice: unknown texture %u drawn untextured", static_cast<unsigned>(id));
    return nullptr;
}

void SdlRenderDevice::convertVertices(const DrawList& list, const Viewport& viewport) {
    vertexBuffer_.resize(list.vertices.size());
    SDL_Vertex* out = vertexBuffer_.data();
    const float s = viewport.scale;
    const float h = static_cast<float>(viewport.pixelHeight);
    for (const DrawVertex& v : list.vertices) {
        out->position = {(v.x - viewport.offsetX) * s, h - (v.y - viewport.offsetY) * s};
        out->color = {v.color.r, v.color.g, v.color.b, v.color.a};
        out->tex_coord = {v.u, v.v};
        ++out;
    }
}

namespace {

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The quad DrawList::addQuad writes: a, a+1, a+2, a, a+2, a+3.
bool isQuadPattern(const std::uint32_t* q) {
    return q[1] == q[0] + 1 && q[2] == q[0] + 2 && q[3] == q[0] && q[4] == q[0] + 2 &&
           q[5] == q[0] + 3;
}

// Re-indexes one flat-coloured, axis-aligned quad as (tl, tr, br) + (tl, br, bl).
void reindexRectangle(std::uint32_t* q, const SDL_Vertex* v) {
    const std::uint32_t c[4] = {q[0], q[0] + 1, q[0] + 2, q[0] + 3};
    for (std::uint32_t i : {c[1], c[2], c[3]})
        if (!sameColor(v[c[0]].color, v[i].color)) return;
    // Top-left has the least x + y, bottom-right the most; x - y tells the other two apart.
    auto pick = [&](auto score) {
        return *std::max_element(std::begin(c), std::end(c), [&](std::uint32_t a, std::uint32_t b) {
            return score(v[a].position) < score(v[b].position);
        });
    };
    const std::uint32_t tl = pick([](SDL_FPoint p) { return -(p.x + p.y); });
    const std::uint32_t br = pick([](SDL_FPoint p) { return p.x + p.y; });
    const std::uint32_t tr = pick([](SDL_FPoint p) { return p.x - p.y; });
    const std::uint32_t bl = pick([](SDL_FPoint p) { return p.y - p.x; });
    const SDL_FPoint &a = v[tl].position, &b = v[tr].position;
    const SDL_FPoint &d = v[br].position, &e = v[bl].position;
    const bool axisAligned =
        a.y == b.y && e.y == d.y && a.x == e.x && b.x == d.x && a.x != b.x && a.y != e.y;
    if (!axisAligned) return;
    const std::uint32_t reordered[6] = {tl, tr, br, tl, br, bl};
    std::copy(std::begin(reordered), std::end(reordered), q);
}

}  // namespace

// SDL's software renderer blits a pair of triangles as one rectangle copy only when they form
// a flat-coloured, axis-aligned rectangle whose shared diagonal runs from the top-left to the
// bottom-right pixel corner; anything else is rasterised triangle by triangle, several times
// slower. The y flip makes our quads start at the bottom-left, so such rectangles are
// re-indexed: the same area in the same colour, so the picture does not change.
void SdlRenderDevice::orderQuadsForBlits(const DrawList& list) {
    indexBuffer_.assign(list.indices.begin(), list.indices.end());
    const SDL_Vertex* v = vertexBuffer_.data();
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.firstIndex + std::size_t(cmd.indexCount) > indexBuffer_.size()) continue;
        for (std::uint32_t k = 0; k + 6 <= cmd.indexCount; k += 6) {
            std::uint32_t* q = indexBuffer_.data() + cmd.firstIndex + k;
            if (isQuadPattern(q) && q[0] + 3 < list.vertices.size()) reindexRectangle(q, v);
        }
    }
}

void SdlRenderDevice::applyClip(const Rect& clip, const Viewport& viewport) {
    if (clip.size.width <= 0 || clip.size.height <= 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const float s = viewport.scale;
    // Rounded outwards so a clip drawn at a fractional scale never hides its edge pixels.
    const float left = std::floor((clip.getMinX() - viewport.offsetX) * s);
    const float right = std::ceil((clip.getMaxX() - viewport.offsetX) * s);
    const float top = std::floor(viewport.pixelHeight - (clip.getMaxY() - viewport.offsetY) * s);
    const float bottom = std::ceil(viewport.pixelHeight - (clip.getMinY() - viewport.offsetY) * s);
    const SDL_Rect r{int(left), int(top), int(right - left), int(bottom - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::render(const DrawList& list, const Viewport& viewport) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    const Color4B& c = list.clearColor;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    if (list.vertices.empty()) return;
    // Untextured triangles (colour layers) blend by the renderer's draw mode; set it rather
    // than trust each renderer's default.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    convertVertices(list, viewport);
    orderQuadsForBlits(list);
    const SDL_Vertex* verts = vertexBuffer_.data();
    const int vertexCount = static_cast<int>(list.vertices.size());
    const int stride = sizeof(SDL_Vertex);
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) continue;
        applyClip(cmd.clip, viewport);
        SDL_Texture* texture = findTexture(cmd.texture);
        const bool additive = cmd.blend == BlendMode::Additive;
        // Textures blend by their own mode, flat colour by the renderer's.
        if (additive) {
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
            else
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
        }
        // The Raw variant reads the vertices in place and takes unsigned 32-bit indices.
        SDL_RenderGeometryRaw(renderer_, texture, &verts->position.x, stride, &verts->color, stride,
                              &verts->tex_coord.x, stride, vertexCount,
                              indexBuffer_.data() + cmd.firstIndex, int(cmd.indexCount), 4);
        if (additive) {
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            else
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderDevice::readPixels(Image& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(),
                             w * 4) != 0) {
        log("SdlRenderDevice: cannot read pixels: %s", SDL_GetError());
        return false;
    }
    out = std::move(img);
    return true;
}

}  // namespace engine
