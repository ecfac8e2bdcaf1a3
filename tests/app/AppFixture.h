#pragma once

#include <gtest/gtest.h>

#include "app/KXSoundController.h"
#include "app/KXSplashLayer.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/scene/Layer.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"

/// What closing the game does to its state: everything in memory goes, the files stay.
inline void forgetGameSingletons() {
    KXZSessionController::purgeSharedInstence();
    KXSoundController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

/// An empty screen in place of the one named `name`: a scene of that name built as every
/// screen's is (quill::sceneOf), so a test sees which screen came next without linking it.
inline void addStandInScreen(const char* name) {
    quill::Navigation::addFactory(name, [name] { return quill::sceneOf<engine::Layer>(name); });
}

/// A fresh launch for each test: the Harness's empty writable directory, the process-wide
/// singletons (settings store, database, session, sound) rebuilt from it on first use, and the
/// game opening on the splash. The screens above the app and the game are not linked here: an
/// empty stand-in answers to each of their names (the screens' fixture registers the real ones).
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        forgetSingletons();
        engine::AudioEngine::getInstance()->setDevice(nullptr);
        engine::AudioEngine::getInstance()->clearRecord();
        namespace screen = quill::screen;
        for (const char* name :
             {screen::kMainMenu, screen::kStageSelection, screen::kLevelMap, screen::kLevel,
              screen::kPracticeLevel, screen::kProgress, screen::kLevelEnd, screen::kFriends,
              screen::kCharacterSelection, screen::kTutorial, screen::kAbout})
            addStandInScreen(name);
        quill::Navigation::addFactory(screen::kOpening, KXSplashLayer::createOpeningScene);
        quill::Navigation::setFirstScreen(screen::kOpening);
    }
    void TearDown() override { forgetSingletons(); }

    static void forgetSingletons() { forgetGameSingletons(); }

    static engine::SettingsStore& settings() { return *engine::SettingsStore::getInstance(); }
    static KXDBController& db() { return *KXDBController::sharedInstence(); }
    static KXZSessionController& session() { return *KXZSessionController::sharedInstence(); }

    /// Puts the files back as they were after a test that pointed them at a pack.
    engine::testing::ScopedFileUtils files_;
    engine::testing::Harness h;
};
