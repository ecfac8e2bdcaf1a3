#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

/// Draws draw lists through an SDL_Renderer with one SDL_RenderGeometry call per command.
/// Does not own the renderer; owns the textures it creates and frees them when destroyed,
/// so it must go before its renderer.
class SdlRenderDevice : public RenderDevice {
public:
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    /// An RGBA image becomes a blended, linearly filtered texture. An empty image gives a
    /// transparent 1 x 1 texture, so labels of empty text draw nothing rather than a block.
    /// Returns 0 (and logs) only when SDL refuses the texture.
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    void render(const DrawList& list, const Viewport& viewport) override;
    /// The renderer's current output as RGBA.
    bool readPixels(Image& out) override;

    SDL_Renderer* getRenderer() const { return renderer_; }
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    SDL_Texture* findTexture(TextureId id);
    void convertVertices(const DrawList& list, const Viewport& viewport);
    void orderQuadsForBlits(const DrawList& list);
    void applyClip(const Rect& clip, const Viewport& viewport);

    SDL_Renderer* renderer_;
    std::unordered_map<TextureId, SDL_Texture*> textures_;
    std::unordered_set<TextureId> reportedMissing_;
    TextureId nextId_ = 1;
    std::vector<SDL_Vertex> vertexBuffer_;  // reused across frames
    std::vector<std::uint32_t> indexBuffer_;
};

}  // namespace engine
