// The friends screen opening a long list: from the host's reply with N friends to the first
// frame drawn with the list on it (BM_OpenFriends/N). Rows are built only near the view, so
// the time should barely grow with N; 50,000 friends must open in well under a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/scene/Scene.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "screens/FriendPictures.h"
#include "screens/KXFriendsLayer.h"
#include "screens/ScreenRegistry.h"
#include "social/KXSocialAPIController.h"

namespace {

void forgetGameSingletons() {
    KXSocialAPIController::purgeSharedInstance();
    KXZSessionController::purgeSharedInstence();
    KXSoundController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

void BM_OpenFriends(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::testing::Harness harness;
    forgetGameSingletons();
    registerScreens();
    auto* settings = engine::SettingsStore::getInstance();
    settings->setBoolForKey("IS_USER_LOGGED_IN", true);
    // Pictures asked for go nowhere: a closed port on this machine, refused at once.
    settings->setStringForKey(quill::kPictureEndpointKey, "http://127.0.0.1:9");
    std::vector<std::string> ids, names;
    for (std::size_t i = 0; i < count; ++i) {
        ids.push_back("sb-" + std::to_string(i));
        names.push_back("Friend " + std::to_string(i));
    }
    auto* social = KXSocialAPIController::getSharedInstance();

    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harness.runScene(engine::Scene::create());  // the previous screen goes first
        harness.step();
        social->clearHostCalls();
        state.ResumeTiming();

        harness.runScene(KXFriendsLayer::createWithType(KXFriendsLayer::kAskForLives));
        harness.step();
        social->onFriendListAchieved(0, true, ids, names);
        harness.step();

        state.PauseTiming();
        auto* scene = harness.runningScene();
        for (const auto& child : scene->getChildren())
            if (auto* screen = dynamic_cast<KXFriendsLayer*>(child.get()))
                rows = screen->getCells().size();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    harness.runScene(engine::Scene::create());
    harness.step();
    engine::HttpClient::getInstance()->shutdown();
    forgetGameSingletons();
}
BENCHMARK(BM_OpenFriends)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
