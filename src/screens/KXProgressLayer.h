#pragma once

#include <string>
#include <vector>

#include "data/KXDBController.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Polyline.h"
#include "engine/scene/Scene.h"

/// The typing coach's progress, reached from the settings overlay: WPM and accuracy over the
/// last kChartedLevels finished levels as a line chart (practice runs too: they are typing),
/// with the personal bests. Back and the back key return to the main menu.
///
///     quill::Navigation::open(quill::screen::kProgress);
class KXProgressLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXProgressLayer> create();

    bool init() override;

    static constexpr int kChartedLevels = 30;
    static constexpr int kBackTag = 1;

    /// The chart's points in its plate's space (width x height), oldest first: WPM over the
    /// highest WPM charted (at least kWpmFloor), accuracy over 1.
    struct Chart {
        std::vector<engine::Vec2> wpm;
        std::vector<engine::Vec2> accuracy;
        float wpmTop = 0;
    };
    static Chart chartOf(const std::vector<KXDBController::HistoryEntry>& history, float width,
                         float height);
    static constexpr float kWpmFloor = 10;

    engine::Polyline* getWpmLine() const { return wpmLine_; }
    engine::Polyline* getAccuracyLine() const { return accuracyLine_; }

    KXProgressLayer() = default;

private:
    void goHome();

    engine::Polyline* wpmLine_ = nullptr;
    engine::Polyline* accuracyLine_ = nullptr;
    bool leaving_ = false;
};
