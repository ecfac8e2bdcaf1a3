#include "app/KXSplashLayer.h"

#include "app/GameApp.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"

namespace {

constexpr float kExpansionRetrySeconds = 0.5f;
// Long enough for the full bar to be seen before the menu replaces it.
constexpr float kFullBarSeconds = 0.5f;

}  // namespace

engine::RefPtr<engine::Scene> KXSplashLayer::createScene() {
    return quill::sceneOf<KXSplashLayer>();
}

engine::RefPtr<engine::Scene> KXSplashLayer::createOpeningScene() {
    GameApp::runAfterFirstFrame([] { KXZSessionController::sharedInstence(); });
    return createScene();
}

engine::RefPtr<KXSplashLayer> KXSplashLayer::create() {
    return engine::createAndInit<KXSplashLayer>();
}

const std::vector<std::string>& KXSplashLayer::assetNames() {
    static const std::vector<std::string> names = {"MainMenu",
                                                   "Characters",
                                                   "shop",
                                                   "Upgrades",
                                                   "Stages",
                                                   "StageIcon1",
                                                   "StageIcon2",
                                                   "Friends",
                                                   "Credits",
                                                   "Tutorials",
                                                   "UnlockPopup",
                                                   "mainMenuCharacters",
                                                   "SettingBackground",
                                                   "mainMenuBackground",
                                                   "EndScreen",
                                                   "jail"};
    return names;
}

bool KXSplashLayer::init() {
    if (!engine::Layer::init()) return false;
    skipExpansionWait_ = true;
    addBackground();
    return true;
}

void KXSplashLayer::addBackground() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = size.width;
    const float h = size.height;

    auto red = engine::ColorLayer::create({255, 0, 0, 255}, w, h);
    red->setPosition(origin);
    addChild(red.get());

    quill::addScreenBackground(*this, "creditsBackground.png", origin, size, 5);

    auto logo = engine::Sprite::create("logo.png");
    logo->setPosition(origin.x + w / 2, origin.y + 0.39f * h);
    addChild(logo.get(), 6);

    auto barBackground = engine::Sprite::create("loadingbg.png");
    barBackground->setPosition(origin.x + w / 2, origin.y + 0.2f * h);
    addChild(barBackground.get(), 6);

    // Anchored at its left end on the background's left edge, so it grows to the right.
    auto bar = engine::Sprite::create("loadingbar.png");
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(barBackground->getPositionX() - barBackground->getContentSize().width / 2,
                     barBackground->getPositionY());
    bar->setScaleX(0);
    addChild(bar.get(), 7);
    loadingBar_ = bar.get();

    assets_ = assetNames();
    nextIndex_ = 0;
    runAfter(0, &KXSplashLayer::checkForOBB);
}

void KXSplashLayer::checkForOBB() {
    if (skipExpansionWait_ || GameApp::isExpansionLoaded) {
        // From the next frame on: the frame this runs in shows the splash, and an atlas decoded
        // now would hold that picture back.
        runAfter(0, &KXSplashLayer::loadImagesSync);
        return;
    }
    engine::logVerbose("Expansion loaded is false.");
    runAfter(kExpansionRetrySeconds, &KXSplashLayer::checkForOBB);
}

void KXSplashLayer::loadImagesSync() {
    if (nextIndex_ >= assets_.size()) {
        runAfter(kFullBarSeconds, &KXSplashLayer::replaceScene);
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string& name = assets_[nextIndex_];
    if (files->isFileExist(name + ".png")) {
        engine::TextureCache::getInstance()->addImage(name + ".png");
        engine::logVerbose("loaded %d", static_cast<int>(nextIndex_) + 1);
    }
    // A list without its png still names the texture it was packed into.
    if (files->isFileExist(name + ".plist"))
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist");
    ++nextIndex_;
    loadingBar_->setScaleX(static_cast<float>(nextIndex_) / static_cast<float>(assets_.size()));
    if (nextIndex_ >= assets_.size()) {
        // The half second starts in the frame of the last atlas, so the frame the picture
        // has to itself does not make the splash last longer.
        runAfter(kFullBarSeconds, &KXSplashLayer::replaceScene);
        return;
    }
    // A zero delay still yields the frame, so the bar is drawn between two atlases.
    runAfter(0, &KXSplashLayer::loadImagesSync);
}

void KXSplashLayer::replaceScene() {
    quill::Navigation::open(quill::screen::kMainMenu);
}

void KXSplashLayer::runAfter(float seconds, void (KXSplashLayer::*step)()) {
    runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds),
                                 engine::CallFunc::create([this, step] { (this->*step)(); })));
}
