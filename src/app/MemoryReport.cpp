#include "app/MemoryReport.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace quill {

namespace {

// "VmHWM:    120544 kB" and the like, from the kernel's status of this process.
long statusKb(const std::string& text, const char* key) {
    const auto at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::strtol(text.c_str() + at + std::char_traits<char>::length(key), nullptr, 10);
}

// The screen the report is for: the name it was opened by, else its scene's own.
std::string& reportedName() {
    static std::string name;
    return name;
}

void logNow() {
    const MemoryFigures figures = currentMemory();
    std::string name = std::move(reportedName());
    reportedName().clear();
    const auto* scene = engine::Director::getInstance()->getRunningScene();
    if (name.empty() && scene) name = scene->getName();
    if (name.empty()) name = "a scene";
    engine::logVerbose("memory on %s: textures %zu bytes (%zu), peak RSS %ld kB, RSS %ld kB",
                       name.c_str(), figures.textureBytes, figures.textures, figures.peakKb,
                       figures.nowKb);
}

}  // namespace

MemoryFigures currentMemory() {
    MemoryFigures figures;
    auto* textures = engine::TextureCache::getInstance();
    figures.textureBytes = textures->getLiveTextureBytes();
    figures.textures = textures->getLiveTextureCount();
    std::ifstream in("/proc/self/status");
    const std::string status((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    figures.peakKb = statusKb(status, "VmHWM:");
    figures.nowKb = statusKb(status, "VmRSS:");
    return figures;
}

void reportMemorySoon(const std::string& screen) {
    if (!engine::logbuffer::isVerbose()) return;
    auto* director = engine::Director::getInstance();
    if (!screen.empty()) reportedName() = screen;
    // One report for a screen, though both its factory and the navigation ask in its frame.
    static std::uint64_t askedIn = ~std::uint64_t{0};
    if (askedIn == director->getTotalFrames()) return;
    askedIn = director->getTotalFrames();
    // Tasks run at the start of a frame, each hop a frame later: by the third the swap is over
    // (even for a screen asked for between frames), and so is the release of what only the
    // screen before used, which it posts as it goes.
    auto& tasks = director->getTaskQueue();
    tasks.post([&tasks] { tasks.post([&tasks] { tasks.post(logNow); }); });
}

}  // namespace quill
