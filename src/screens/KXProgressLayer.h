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
/// last kChartedLevels finished levels as a line chart (practice runs too: they are typing),
/// with the personal bests; the typists' figures (standard WPM, keystrokes right) of the last
/// level and the best; and under it the player's keyboard with each key tinted by the share of
/// its presses that went wrong. Home and the back key return to the main menu, where the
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

    /// Each key's share of presses that went wrong, by key index of `layout`; -1 for a key
    /// never expected. A tally counts on the key that types its character (a capital on its
    /// letter's key); one the layout cannot type is left out, and one that is not a single
    /// character is logged and left out.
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

    engine::Polyline* getWpmLine() const { return wpmLine_; }
    engine::Polyline* getAccuracyLine() const { return accuracyLine_; }
    /// The heat picture; its tinted caps are named "heat:NAME" by their key's name.
    KXKeyboardNode* getKeyboard() const { return keyboard_; }

    KXProgressLayer() = default;

private:
    void goHome();
    /// The keyboard tinted by error rate, with its legend, centred on `centre` and `width` wide.
    // The screen's sections, top to bottom.
    struct Plate {
        engine::Vec2 at;  // bottom-left corner
        float width;
        float height;
    };
    struct Bests {
        float wpm = 0;
        float accuracy = 0;
        std::optional<float> keystrokeAccuracy;
        std::optional<float> standardWpm;
    };
    static Bests bestsOf(const std::vector<KXDBController::HistoryEntry>& history);
    void addBackdrop(const quill::ScreenFrame& frame);
    Plate addChart(const quill::ScreenFrame& frame,
                   const std::vector<KXDBController::HistoryEntry>& history);
    void addFigures(const quill::ScreenFrame& frame, const Plate& plate,
                    const std::vector<KXDBController::HistoryEntry>& history, const Bests& bests);
    void addHeatKeyboard(engine::Vec2 centre, float width);
    void addHomeButton(const quill::ScreenFrame& frame);

    engine::Polyline* wpmLine_ = nullptr;
    engine::Polyline* accuracyLine_ = nullptr;
    KXKeyboardNode* keyboard_ = nullptr;
    bool leaving_ = false;
};
