#pragma once

#include <gtest/gtest.h>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "data/KXDBController.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"
#include "screens/ScreenRegistry.h"

/// What closing the game does to its state: everything in memory goes, the files stay.
inline void forgetGameSingletons() {
    KXZSessionController::purgeSharedInstence();
    KXSoundController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

/// A fresh launch for each test: the Harness's empty writable directory, the process-wide
/// singletons (settings store, database, session, sound) rebuilt from it on first use, and the
/// screens registered as the program's entry point registers them.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        forgetSingletons();
        engine::AudioEngine::getInstance()->setDevice(nullptr);
        engine::AudioEngine::getInstance()->clearRecord();
        registerScreens();
        quill::Navigation::setFirstScreen(kOpeningScreen);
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
