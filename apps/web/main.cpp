// The game in a web page: the page's canvas and input around the one GameApp, progress in the
// browser's storage. The page (shell.html with quillmoor.js) loads the pack into the file
// system at /pack, mounts the browser's IndexedDB at /quillmoor and reads it back, then calls
// quill_web_start; from there the browser runs one frame per animation frame. The files live
// in memory and each save unit (and every few seconds, and the page's hiding) copies them
// back to IndexedDB; a save is done when that copy has finished.
#include <cxxabi.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/CoachSettings.h"
#include "app/LaunchGame.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebWindow.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"
#include "host/KXSandboxHost.h"
#include "screens/ScreenRegistry.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kPack = "/pack";
constexpr const char* kDataDir = "/quillmoor/data";
constexpr const char* kHostDir = "/quillmoor/host";

std::unique_ptr<engine::WebWindow> window;
double lastFrameMs = 0;

void frame() {
    const double now = emscripten_get_now();
    // A tab in the background gets no frames; the game's clock does not jump over that time.
    const double dt = lastFrameMs > 0 ? std::min((now - lastFrameMs) / 1000.0, 0.25) : 0;
    lastFrameMs = now;
    engine::Director::getInstance()->stepFrame(static_cast<float>(dt));
    EM_ASM({ Module.quillFrameTook($0); }, emscripten_get_now() - now);
}

void listShown(const engine::Node& node, std::string& out) {
    if (!node.isVisible()) return;
    if (const auto text = node.getDescriptionText(); !text.empty()) out += "label " + text + "\n";
    if (const auto frame = node.getDisplayName(); !frame.empty()) out += "frame " + frame + "\n";
    for (const auto& child : node.getChildren()) listShown(*child, out);
}

}  // namespace

// What the page shows, one line each: "scene CLASS" (the running scene's layers), then every
// label's text and every picture's frame shown. For the page's tests and the curious, as the
// canvas alone says nothing a script can read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quill_web_shown() {
    static std::string out;
    out.clear();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return out.c_str();
    for (const auto& layer : scene->getChildren()) {
        const engine::Node& shown = *layer;
        const char* mangled = typeid(shown).name();
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        out += std::string("scene ") + (status == 0 && name ? name : mangled) + "\n";
        std::free(name);
    }
    listShown(*scene, out);
    return out.c_str();
}

// Runs one of the game's scripting commands as the replay tool does ("set-stage 2",
// "set-level 10", "loadout", "goto KXGameLayer"), so a measurement can open any level at once;
// returns why not, or "" when done.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quill_web_command(const char* line) {
    static std::string why;
    std::istringstream words(line ? line : "");
    std::string name;
    std::vector<std::string> args;
    words >> name;
    for (std::string word; words >> word;) args.push_back(word);
    auto* registry = engine::SceneRegistry::getInstance();
    if (name != "goto") {
        why = registry->runCommand(name, args);
    } else if (args.size() != 1 || !registry->hasScene(args[0])) {
        why = "goto takes a registered scene";
    } else {
        why.clear();
        engine::Director::getInstance()->replaceScene(registry->createScene(args[0]));
    }
    return why.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void quill_web_start() {
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(kPack);
    files->setWritablePath(kDataDir);

    const std::string textFont =
        std::string(kPack) + "/sd/" + quill::houseFontFile(quill::HouseFont::kText);
    engine::installWebServices(textFont);
    engine::Platform::setHeadless(false);
    window = std::make_unique<engine::WebWindow>();
    engine::AudioEngine::getInstance()->setDevice(std::make_unique<engine::WebAudioDevice>());

    // The sandbox host answers the game's host calls from its own folder, as on the desktop.
    KXSocialAPIController::getSharedInstance()->setHost(std::make_unique<KXSandboxHost>(kHostDir));
    // Each save unit is copied to the browser's storage as soon as it is committed.
    KXDBController::setUnitCommittedHook([] { EM_ASM({ Module.quillSaveFiles(); }); });
    registerScreens();
    quill::Navigation::setFirstScreen(kOpeningScreen);
    quill::CoachSettings::setDefaultOn(true);
    quill::launchGame(window.get());
    for (auto font : {quill::HouseFont::kDisplay, quill::HouseFont::kText})
        engine::FontCache::getInstance()->resolve(quill::houseFontFile(font));
    engine::Director::getInstance()->setSkipUnchangedFrames(true);
    frame();
    EM_ASM({ Module.quillStarted(); });
    emscripten_set_main_loop(frame, 0, false);
}

int main() {
    // Everything waits for the stored files (quillmoor.js calls quill_web_start).
    EM_ASM({ Module.quillLoadFiles(); });
    return 0;
}
