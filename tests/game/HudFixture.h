/*
 * Gives a KXHudLayer the surroundings of a level without building one: sprite frames of known
 * sizes, a running scene, a paragraph panel and a delegate that records applied powerups. SetUp
 * registers the frames before any HUD exists. buildHud() then fills the session and creates the
 * HUD, and startPlay() opens it for use. startPlay() and the button helpers work through hud_, so
 * buildHud() has to come first.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "game/KXHudLayer.h"

/// Remembers every powerup the HUD hands to the level.
struct RecordingHudDelegate : KXHudDelegate {
    void applyPowerUp(int type) override { applied.push_back(type); }
    std::vector<int> applied;
};

/// A fresh installation with the HUD's frames at the asset pack's sizes, a running scene and a
/// level-like paragraph panel at (50, 400), 668 x 500.
class HudFixture : public AppFixture {
protected:
    // The panel spans x 50 to 718, which leaves 50 units on both sides of a 768-wide screen, and y
    // 400 to 900.
    static constexpr float kPanelX = 50, kPanelY = 400, kPanelW = 668, kPanelH = 500;
    static constexpr float kButton = 86, kFieldH = 84, kArrowW = 50, kArrowH = 64;
    static constexpr float kTutorialW = 560, kTutorialH = 160;

    void SetUp() override {
        AppFixture::SetUp();
        addFrame("PowerupButtonBG.png", kButton, kButton);
        for (const char* name : {"PowerupHalfBG.png", "PowerupGlow.png", "PowerupButtonFG.png"})
            addFrame(name, kButton, kButton);
        for (int type = 1; type <= 7; ++type) {
            addFrame(powerupIconFrame(type), 54, 54);
            addFrame(powerupTutorialFrame(type), kTutorialW, kTutorialH);
            addFrame("tfBackground_" + std::to_string(type) + ".png", 520, kFieldH);
        }
        addFrame("tutorialArrow.png", kArrowW, kArrowH);
        addFrame("pauseButton.png", 80, 80);
        addFrame("bar_bg.png", 580, 50);
        addFrame("bar_2.png", 560, 30);
        addFrame("bar_1.png", 560, 12);
        addFrame("barPtr_1.png", 34, 40);
        addFrame("barPtr_2.png", 34, 40);
        scene_ = engine::Scene::create();
        // Alpha 0 makes the panel invisible; it is there for its position and size.
        panel_ = engine::ColorLayer::create({255, 255, 255, 0}, kPanelW, kPanelH);
        panel_->setPosition(kPanelX, kPanelY);
        scene_->addChild(panel_.get());
        h.runScene(scene_);
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the fixture, so these made-up sizes would
        // otherwise stay for later tests.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        AppFixture::TearDown();
    }

    static void addFrame(const std::string& name, float w, float h) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(name, 1, {0, 0, w, h}, {1024, 1024}), name);
    }

    /// The HUD as the level builds it for `stage` with the powerup set `types`.
    KXHudLayer* buildHud(std::vector<int> types, int stage = 0) {
        session().setCurrentStage(stage);
        // Emptied first, so a second call does not add its types to those of the first.
        session().removeAllpowerUps();
        for (int type : types) session().addPowerUpInCurrentSession(type);
        auto hud = KXHudLayer::create();
        // The panel and the delegate are set before the HUD joins the running scene, so both are
        // in place when it enters.
        hud->setPBGRef(panel_.get());
        hud->setHudDelegate(&delegate_);
        scene_->addChild(hud.get(), 5, KXHudLayer::kHudTag);
        // A plain pointer is enough because the scene keeps the HUD alive after the local
        // reference goes.
        hud_ = hud.get();
        return hud_;
    }

    /// The level's start of play: menus on, offer windows open.
    void startPlay() {
        hud_->enableHudLayer();
        hud_->startDeactivatingTypeTwoPowerups();
    }

    // at() throws on an index past the last button instead of reading beyond the list.
    KXPowerupButton* button(std::size_t i) const { return hud_->getPowerupButtons().at(i).get(); }
    // The AR conversion measures from the anchor point, so {0, 0} gives the anchor's world
    // position, which is the centre of a centre-anchored button.
    engine::Vec2 buttonCentre(std::size_t i) const {
        return button(i)->convertToWorldSpaceAR({0, 0});
    }

    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::ColorLayer> panel_;
    RecordingHudDelegate delegate_;
    KXHudLayer* hud_ = nullptr;
};
