#pragma once

#include <cstddef>
#include <string>

namespace quill {

/// What the process holds, for the developers' log: the decoded pixels of every live texture
/// (engine::TextureCache::getLiveTextureBytes) and the resident memory, now and at its peak.
struct MemoryFigures {
    std::size_t textureBytes = 0;
    std::size_t textures = 0;
    long peakKb = -1;  // VmHWM; -1 when /proc cannot say
    long nowKb = -1;   // VmRSS
};
MemoryFigures currentMemory();

/// With verbose output on, logs the figures three frames after a screen is built, once it runs
/// and what only the screen before it used has gone:
///
///     memory on KXZMapLayer: textures 49283072 bytes (27), peak RSS 120544 kB, RSS 118020 kB
///
/// Every screen's scene factory (sceneOf) and the navigation call it, so each screen change is
/// measured; a report already on its way stands for any asked for in the same frame. The
/// screen is the name it was opened by (the navigation's), else its scene's name.
void reportMemorySoon(const std::string& screen = {});

}  // namespace quill
