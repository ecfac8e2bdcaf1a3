#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "engine/backend/InputEvent.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TransitionFade.h"
#include "screens/KXShopeLayer.h"
#include "screens/KXZLevelEnd.h"
#include "screens/KXZMapLayer.h"
#include "screens/ScreenRegistry.h"

/// A fresh launch for each screen test (see AppFixture), with the asset pack on the game's
/// search paths and every screen registered as the program's entry point registers them.
class ScreenFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        registerScreens();
        auto* files = engine::FileUtils::getInstance();
        if (const char* root = std::getenv("QUILL_ASSET_ROOT")) files->setResourceRoot(root);
        files->setSearchPaths({"sd", "sounds"});
    }

    /// The screen the running scene shows (the incoming one during a cross-fade).
    template <typename T = engine::Layer>
    T* shown() const {
        engine::Scene* scene = h.runningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene); fade && fade->getInScene())
            scene = fade->getInScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* layer = dynamic_cast<engine::Layer*>(child.get()))
                return dynamic_cast<T*>(layer);
        return nullptr;
    }
    std::string shownSceneName() const {
        engine::Scene* scene = h.runningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene); fade && fade->getInScene())
            scene = fade->getInScene();
        return scene ? scene->getName() : std::string{};
    }

    KXZMapLayer* openMap(int stage) {
        session().setCurrentStage(stage);
        h.runScene(KXZMapLayer::createScene());
        h.step();
        return shown<KXZMapLayer>();
    }
    engine::Node* tile(int level) const { return h.findByTag(KXZMapLayer::kTileTagBase + level); }

    /// Stores what the level does with a finished run before it shows the results (the life
    /// taken at its start, the level's stars and WPM, the next level's opening, the life given
    /// back on a win, the refill after a loss, the run's figures in the session), then shows the
    /// level end screen as the level does.
    void finishLevel(int stars, float wpm, float accuracy, int coins) {
        const int stage = session().getCurrentStage();
        const int level = session().getCurrentLevelNum();
        db().updateLevelWpm(stage, level, wpm);
        if (stars == 0) {
            session().startUpdatingLives();
        } else {
            db().updateLevelStars(stage, level, std::max(stars, db().getLevelStars(stage, level)));
            if (level < 11) db().updateLevelStatus(stage, level + 1, 1);
            db().updateLives(std::min(db().getUserLives() + 1, 5));
        }
        int stageStars = 0;
        for (int i = 0; i < 12; ++i) stageStars += db().getLevelStars(stage, i);
        db().updateStageStars(stage, stageStars);
        session().lastRunAccuracy = accuracy;
        session().lastRunCoins = coins;
        h.runScene(KXZLevelEnd::createScene());
        h.step();
    }

    /// Two taps on the node's centre delivered in one frame, as a quick double tap can come,
    /// before the scene the first asked for swaps in.
    void doubleTapInOneFrame(const engine::Node* node) {
        const engine::Vec2 at = h.director()->convertToWindow(worldCentre(node));
        for (auto type :
             {engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded,
              engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded}) {
            engine::InputEvent e;
            e.type = type;
            e.point = at;
            h.window().pushEvent(e);
        }
        h.step();
    }
    /// Registers `factory` under `name` again, counting into `built` each scene it builds.
    static void countBuilds(const std::string& name, quill::Navigation::Factory factory,
                            int& built) {
        quill::Navigation::addFactory(name, [factory = std::move(factory), &built] {
            ++built;
            return factory();
        });
    }

    /// The shop overlay over the running screen, or null.
    KXShopeLayer* shownShop() const {
        const auto shops =
            h.findAll([](engine::Node* n) { return dynamic_cast<KXShopeLayer*>(n) != nullptr; });
        return shops.empty() ? nullptr : static_cast<KXShopeLayer*>(shops.front());
    }
    engine::Node* shopBackButton() const { return h.findByFrameName("shopBackButton.png"); }

    int soundsPlayed(const std::string& file) const {
        const auto& record = engine::AudioEngine::getInstance()->getRecord();
        return static_cast<int>(std::count_if(record.begin(), record.end(), [&](const auto& line) {
            return line.starts_with("effect play " + file);
        }));
    }
    std::vector<engine::Node*> framesNamed(const std::string& frame) const {
        return h.findAll([&](engine::Node* n) { return n->getDisplayName() == frame; });
    }
    /// The menu item drawing `frame`; null when none or more than one does.
    engine::MenuItem* button(const std::string& frame) const {
        const auto found = h.findAll([&](engine::Node* n) {
            return dynamic_cast<engine::MenuItem*>(n) && n->getDisplayName() == frame;
        });
        return found.size() == 1 ? static_cast<engine::MenuItem*>(found.front()) : nullptr;
    }
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
};
