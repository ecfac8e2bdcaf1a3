#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"

namespace demo {

/// One screen that uses every drawing feature of the engine, laid out so a screenshot can be
/// checked region by region (the rectangles below are design points, origin bottom-left):
/// a background image file, a translucent colour panel, atlas frames with nested scale and
/// rotation, a missing picture, TTF labels, a menu, a text field, a clipped scroll list,
/// fire and snow emitters, and running actions.
class EngineDemo : public engine::Layer {
public:
    // Colours the screenshot test looks for.
    static constexpr engine::Color4B kBackground{20, 40, 90, 255};
    static constexpr engine::Color4B kPanel{255, 0, 0, 128};
    static constexpr engine::Color4B kGreen{40, 200, 60, 255};
    static constexpr engine::Color4B kYellow{250, 220, 40, 255};
    static constexpr engine::Color4B kStripeA{0, 220, 220, 255};
    static constexpr engine::Color4B kStripeB{240, 120, 0, 255};

    // Where things are.
    static constexpr engine::Rect kPanelRect{40, 840, 300, 140};
    static constexpr engine::Vec2 kGreenCentre{520, 910};
    static constexpr engine::Vec2 kMissingCentre{690, 910};
    static constexpr engine::Vec2 kTitleCentre{384, 780};
    static constexpr engine::Vec2 kButtonCentre{190, 660};
    static constexpr engine::Vec2 kFieldCentre{540, 660};
    static constexpr engine::Rect kListView{40, 160, 300, 400};
    static constexpr engine::Vec2 kFireSource{580, 220};
    static constexpr float kStripeHeight = 50;

    /// Writes the background image into `imageDir` (a writable folder), then builds the scene.
    static engine::RefPtr<engine::Scene> createScene(const std::string& imageDir);

    bool init() override;

    int getButtonPresses() const { return presses_; }
    engine::TextField* getField() const { return field_; }
    engine::ScrollView* getList() const { return list_; }
    engine::ParticleSystem* getFire() const { return fire_; }
    engine::Node* getSpinner() const { return spinner_; }

    explicit EngineDemo(std::string imageDir) : imageDir_(std::move(imageDir)) {}

private:
    void addBackground();
    void addAtlasSprites();
    void addLabelsAndMenu();
    void addScrollList();
    void addEmitters();

    std::string imageDir_;
    int presses_ = 0;
    engine::TextField* field_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::ParticleSystem* fire_ = nullptr;
    engine::Node* spinner_ = nullptr;
};

}  // namespace demo
