#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

/// The first screen: the logo over the credits background and a loading bar, while the atlases
/// every later screen draws from are read into the texture and frame caches, one per frame so
/// the bar keeps drawing between them. The first frame loads none, so the picture shows at
/// once. Then, after half a second with a full bar, the main menu (quill::screen::kMainMenu).
/// A file missing from the pack is skipped and the bar moves on.
///
/// It can first wait for the platform's expansion file (GameApp::isExpansionLoaded), checking
/// every half second; the layer is built with that wait switched off.
///
///     director->runWithScene(KXSplashLayer::createScene());
class KXSplashLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    /// The splash as the game opens on it (quill::screen::kOpening). The stores open as soon
    /// as its first frame is up (the splash reads neither, and opening the database can mean
    /// building it), so an interrupted save is finished and a damaged store set aside at
    /// start-up, before any screen reads them. The main menu after it resumes the lives refill.
    static engine::RefPtr<engine::Scene> createOpeningScene();
    static engine::RefPtr<KXSplashLayer> create();

    bool init() override;

    /// Builds the screen and the asset list, and starts the loading chain on the next frame.
    void addBackground();
    /// Starts loading, or waits another half second for the expansion file.
    void checkForOBB();
    /// Loads the next asset and comes back next frame; after the last, the main menu follows
    /// half a second later.
    void loadImagesSync();
    void replaceScene();

    /// Clearing it before the chain starts makes loading wait for the expansion file.
    void setSkipExpansionWait(bool skip) { skipExpansionWait_ = skip; }
    engine::Sprite* getLoadingBar() const { return loadingBar_; }

    /// The atlases, in loading order: each is NAME.png (the texture) and NAME.plist (frames).
    static const std::vector<std::string>& assetNames();

    KXSplashLayer() = default;

private:
    void runAfter(float seconds, void (KXSplashLayer::*step)());

    bool skipExpansionWait_ = true;
    engine::Sprite* loadingBar_ = nullptr;
    std::vector<std::string> assets_;
    std::size_t nextIndex_ = 0;
};
