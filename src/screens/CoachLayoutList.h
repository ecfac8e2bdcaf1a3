#pragma once

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/service/Keymap.h"

/// The typing coach's keyboard override, opened from the settings tray: "Follow the system"
/// and every layout the system's registry knows, by name, in a scrolled list; picking a layout
/// that has variants lists them under the layout itself. Picking a row stores the choice as the
/// tray's own button does (quill::CoachSettings) and returns to the settings panel. The back
/// key and the home button go from the variants to the layouts, and from there back to the
/// settings with nothing changed.
///
///     quill::Navigation::open(quill::screen::kCoachLayouts);
class CoachLayoutList : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<CoachLayoutList> create();

    bool init() override;

    /// The first row's text, which stores following the system's keymap.
    static constexpr const char* kFollowSystem = "Follow the system";
    static constexpr const char* kTitle = "Keyboard layout";
    static constexpr const char* kNoRegistry = "This system lists no layouts.";

    /// The layout whose variants are listed, "" while the layouts are.
    const std::string& shownLayout() const { return shownLayout_; }
    /// The row showing `text`, scrolled into view; null when no row shows it.
    engine::MenuItem* revealRow(const std::string& text);
    engine::ScrollView* getScrollView() const { return scrollView_; }

    CoachLayoutList() = default;

private:
    struct Row {
        std::string text;
        std::string layout;
        std::string variant;
        bool follow = false;  // the row that follows the system
    };

    /// The rows for `layout`'s variants, or for the layouts when "", replacing those shown.
    void showRows(const std::string& layout);
    void pick(std::size_t row);
    void back();
    /// Stores `choice` (a layout id, "" to follow the system) and returns to the settings.
    void choose(const std::string& choice);

    std::vector<engine::KeymapLayoutInfo> registry_;
    std::vector<Row> rows_;
    std::vector<engine::MenuItem*> items_;
    std::string shownLayout_;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Menu* homeMenu_ = nullptr;
    bool leaving_ = false;
};
