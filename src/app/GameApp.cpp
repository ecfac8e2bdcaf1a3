#include "app/GameApp.h"

#include <utility>

#include "app/KeyboardFocus.h"
#include "app/Navigation.h"
#include "engine/backend/headless/HeadlessWindow.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/service/SettingsStore.h"

engine::Size GameApp::screenSize{0, 0};
bool GameApp::isExpansionLoaded = false;

namespace {

GameApp::ViewFactory& viewFactory() {
    static GameApp::ViewFactory factory;
    return factory;
}

// A view GameApp had to make; it lives as long as the process, like the Director using it.
std::unique_ptr<engine::Window>& createdView() {
    static std::unique_ptr<engine::Window> view;
    return view;
}

engine::Window* makeView() {
    auto& factory = viewFactory();
    std::unique_ptr<engine::Window> view = factory ? factory(GameApp::kViewName) : nullptr;
    if (!view) {
        if (factory) engine::log("GameApp: the view factory made no view; running headless");
        view = std::make_unique<engine::HeadlessWindow>();
        view->setTitle(GameApp::kViewName);
    }
    createdView() = std::move(view);
    return createdView().get();
}

}  // namespace

void GameApp::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

bool GameApp::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    engine::Window* view = director->getWindow();
    if (!view) {
        view = makeView();
        director->setWindow(view);
    }
    screenSize = view->getFrameSize();
    director->setContentScaleFactor(kResourceHeight / kDesignHeight);
    engine::FileUtils::getInstance()->setSearchPaths({"sd", "sounds"});
    // The Director's only policy is fixed width, which is the one this game wants.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setAnimationInterval(1.0 / 60);
    quill::KeyboardFocus::install();
    // A durable write: it would hold the first frame back.
    runAfterFirstFrame(
        [] { engine::SettingsStore::getInstance()->setBoolForKey("IS_FIRST_TIME", true); });
    director->runWithScene(quill::Navigation::firstScene());
    return true;
}

void GameApp::runAfterFirstFrame(std::function<void()> task) {
    // The queue is drained at the start of a frame, before it is drawn; a task posted while it
    // drains waits for the next frame, so the second hop lands after the first frame's picture.
    auto& tasks = engine::Director::getInstance()->getTaskQueue();
    tasks.post([&tasks, task = std::move(task)]() mutable { tasks.post(std::move(task)); });
}

// Audio is left alone here: the sound controller owns it.
void GameApp::applicationDidEnterBackground() {
    engine::logVerbose("GameApp: in the background; the frame loop stops");
    engine::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::logVerbose("GameApp: back in the foreground; the frame loop runs");
    engine::Director::getInstance()->startAnimation();
}

void GameApp::addSearchPathsForAndroid(const char* path) {
    const std::string folder = path ? path : "";
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(folder + "/sd");
    files->addSearchPath(folder + "/sounds");
}

void expansionFileLoaded(const std::string& path) {
    engine::logVerbose("Expansion has been loaded");
    GameApp::isExpansionLoaded = true;
    GameApp::addSearchPathsForAndroid(path.c_str());
}
