#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ScreenScene.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "screens/PopupHost.h"

struct RunReport;

/// The results of the level just played, shown when the level is over. Everything it shows was
/// stored by the level before it left: the level's best stars and its WPM in the progress
/// records, the run's accuracy and coins in the session. It offers replay (the unlock popup's
/// lives form when no life is left), next (only once the level has a star) and home. Under the
/// stars it tells how the run's stars came and which words were missed. After the practice
/// level it is titled "Practice", shows that run's stars and offers practice again and the map.
///
///     quill::Navigation::open(quill::screen::kLevelEnd);   // the level, at game over
class KXZLevelEnd : public engine::Layer {
public:
    /// A scene holding a new level end screen; the level replaces the running scene with it.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXZLevelEnd> create();

    bool init() override;

    /// Builds every visible item: panel, title, stars, result rows, the lines under them and
    /// the button row.
    void addEndScreenItems();
    /// The button row: kReplayTag, kNextTag, kHomeTag.
    void endMenuCallback(int tag);
    /// Moves the session to the next level (or the next stage's first) and starts it; after
    /// the last level of the last stage it goes to the main menu.
    void nextButtonAction();
    /// The main menu, without a sound.
    void OnHomeButtonClick();

    /// The unlock popup's lives form (z-order 999), when no life is left for replay or next;
    /// the shop from it at kShopZOrder.
    void presentUnlockPopup() { popups_.showLivesForm(); }
    void presentShopLayer() { popups_.showShop(); }
    /// The stage form for the locked `stage`: its stars, or its diamonds to open it now.
    void presentStageLock(int stage);
    bool isUnlockPopupShowing() const { return popups_.isPopupShowing(); }
    bool isShopShowing() const { return popups_.isShopShowing(); }
    quill::PopupHost& popups() { return popups_; }
    /// For the keyboard: the button row, left to right.
    const quill::FocusOrder& getFocusOrder() const { return focus_; }

    static constexpr int kReplayTag = 0;
    static constexpr int kNextTag = 1;
    static constexpr int kHomeTag = 2;
    /// After practice: back to the level map.
    static constexpr int kMapTag = 3;
    static constexpr int kShopZOrder = 999;
    /// The lines under the stars: how the run's stars came, and the words it missed.
    static constexpr int kScoreLineTag = 7100;  // + the line's index
    static constexpr int kMissedWordsTag = 7110;
    /// The reason a lost run gives, under its lines.
    static constexpr int kTimeUpTag = 7120;
    static constexpr const char* kTimeUpText = "Time's up";
    /// The lines under the stars fit this many points, inside the panel's border; the missed
    /// words, each once, fill one line of it ("…" when more).
    static constexpr float kLineWidth = 500;
    /// `words` joined on one line no wider than `maxWidth` as `measure` reads it, ending in
    /// "…" when some had to go; "" for none.
    static std::string missedWordsLine(const std::vector<std::string>& words, float maxWidth,
                                       const std::function<float(const std::string&)>& measure);

    KXZLevelEnd() = default;

private:
    /// The panel as the sections after it need it.
    struct Panel {
        engine::Rect box;
        float centreX = 0;
        float stripBottom = 0;
    };
    // The screen's sections, top to bottom.
    /// The panel, with its title strip and `title` on it.
    Panel addPanel(const quill::ScreenFrame& frame, const std::string& title);
    /// The three star slots and the `stars` earned; returns the slots' bottom edge.
    float addStars(const Panel& panel, int stars);
    /// Accuracy, coins and WPM, a caption and a value a row, the first at `firstRowY`;
    /// returns where a fourth row would go.
    float addResultRows(const quill::ScreenFrame& frame, float firstRowY,
                        const std::vector<std::string>& values);
    /// How the stars came and the words missed, under the rows that ended at `rowsEnd`.
    /// Returns the height the next line would take.
    float addScoreLines(const quill::ScreenFrame& frame, float rowsEnd, const RunReport& report);
    /// Replay, next (with a star) and home, or after practice practice again and the map.
    void addButtonRow(const Panel& panel, int stars);
    /// Shuts the buttons once the screen has asked for the next scene.
    void leave();

    quill::PopupHost popups_{this, kShopZOrder};
    quill::FocusOrder focus_;
    engine::Menu* buttonMenu_ = nullptr;
    bool leaving_ = false;
};
