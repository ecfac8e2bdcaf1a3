#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ScreenFrame.h"
#include "data/KXDBController.h"
#include "engine/base/Color.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Polyline.h"
#include "engine/scene/Scene.h"
#include "game/KXKeyboardNode.h"
#include "game/KeyboardLayout.h"

/// The typing coach's progress, reached from the settings overlay: WPM and accuracy over the
/// last kChartedLevels finished levels as a line chart (practice runs too: they are typing) on
/// labelled axes, the runs numbered along the bottom, WPM up the left, accuracy in percent on
/// its own zoomed scale up the right, under a legend (before any level, a faded example and
/// what to do); the personal bests; the typists' figures (standard WPM, keystrokes right) of
/// the last level and the best; and under it the player's keyboard with each key measured
/// (kMeasuredPresses presses or more) tinted by the share of its presses that went wrong and
/// showing it, the others greyed. Home and the back key return to the main menu, where the
/// overlay was opened.
///
///     quill::Navigation::open(quill::screen::kProgress);
class KXProgressLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXProgressLayer> create();

    bool init() override;

    static constexpr int kChartedLevels = 30;
    static constexpr int kBackTag = 1;

    /// A value axis: from `low` to `high` in ticks `step` apart.
    struct Axis {
        float low = 0;
        float high = 0;
        float step = 1;
        bool operator==(const Axis&) const = default;
    };
    /// WPM from 0 up to the highest charted (at least kWpmFloor), rounded up to a round step.
    static Axis wpmAxis(float highest);
    /// Accuracy in percent from the lowest charted, rounded down to a round step, up to 100,
    /// at least kAccuracySpan wide: 0.91 to 0.99 fill the chart instead of its top tenth.
    static Axis accuracyAxis(float lowestPercent);
    static constexpr float kWpmFloor = 10;
    static constexpr float kAccuracySpan = 10;
    /// The most ticks an axis has between its ends.
    static constexpr int kMostSteps = 6;

    /// The chart's points in its plate's space (width x height), oldest first, on the two
    /// axes, and the runs named along the bottom: where (x) and which run (the player's Nth
    /// finished level, the first charted being `firstRun`).
    struct RunTick {
        float x;
        int run;
    };
    struct Chart {
        std::vector<engine::Vec2> wpm;
        std::vector<engine::Vec2> accuracy;
        Axis wpmAxis;
        Axis accuracyAxis;  // percent
        std::vector<RunTick> runs;
    };
    static Chart chartOf(const std::vector<KXDBController::HistoryEntry>& history, float width,
                         float height, int firstRun = 1);
    /// What the chart shows, faded, before any level is finished.
    static std::vector<KXDBController::HistoryEntry> exampleHistory();

    /// Each key's share of presses that went wrong, by key index of `layout`; -1 for a key not
    /// yet measured (fewer than kMeasuredPresses presses expected it, so one slip in two
    /// presses paints nothing). A tally counts on the key that types its character (a capital
    /// on its letter's key); one the layout cannot type is left out, and one that is not a
    /// single character is logged and left out.
    static std::vector<float> keyErrorRates(const quill::KeyboardLayout& layout,
                                            const std::vector<KXDBController::KeyTally>& tallies);
    /// A typists' figure with `format`, or kNoFigure for none (a row kept before the figures
    /// were, or a run with no key typed).
    static std::string figureText(const std::optional<float>& figure, const char* format);
    static constexpr const char* kNoFigure = "\xE2\x80\x94";  // an em dash
    /// "Last level: standard WPM 31.20, keys right 96.5%", with kNoFigure for a figure missing.
    static std::string typistsLine(const std::string& caption,
                                   const std::optional<float>& standardWpm,
                                   const std::optional<float>& keystrokeAccuracy);

    /// The heat scale: white for no misses, yellow at kYellowRate, red from kRedRate on.
    static engine::Color3B heatColour(float rate);
    static constexpr float kYellowRate = 0.1f;
    static constexpr float kRedRate = 0.25f;
    static inline const engine::Color3B kYellow{255, 215, 50};
    static inline const engine::Color3B kRed{235, 45, 35};
    /// A key not yet measured: greyed, so white is a measured key never missed.
    static constexpr int kMeasuredPresses = 20;
    static inline const engine::Color3B kUnmeasured{130, 130, 140};
    /// A measured key's share as its cap shows it: "0%", "<1%", "2%".
    static std::string shareText(float rate);

    engine::Polyline* getWpmLine() const { return wpmLine_; }
    engine::Polyline* getAccuracyLine() const { return accuracyLine_; }
    /// The heat picture; its measured caps are named "heat:NAME" by their key's name, and
    /// the share shown on each "share:NAME".
    KXKeyboardNode* getKeyboard() const { return keyboard_; }

    KXProgressLayer() = default;

private:
    void goHome();
    // The screen's sections, top to bottom.
    struct Plate {
        engine::Vec2 at;  // bottom-left corner
        float width;
        float height;
    };
    using Bests = KXDBController::HistoryBests;
    void addBackdrop(const quill::ScreenFrame& frame);
    Plate addChart(const quill::ScreenFrame& frame,
                   const std::vector<KXDBController::HistoryEntry>& history, int firstRun);
    void addAxes(const Plate& plate, const Chart& chart, float inset);
    void addChartLegend(const Plate& plate);
    void addFigures(const quill::ScreenFrame& frame, const Plate& plate,
                    const std::vector<KXDBController::HistoryEntry>& history, const Bests& bests);
    /// The keyboard tinted by error rate, with its legend, centred on `centre` and `width` wide.
    void addHeatKeyboard(engine::Vec2 centre, float width);
    void addHeatLegend(engine::Vec2 centre, float bottom);
    void addHomeButton(const quill::ScreenFrame& frame);

    engine::Polyline* wpmLine_ = nullptr;
    engine::Polyline* accuracyLine_ = nullptr;
    KXKeyboardNode* keyboard_ = nullptr;
    bool leaving_ = false;
};
