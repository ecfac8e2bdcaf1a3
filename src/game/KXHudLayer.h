#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "game/KXPowerupButton.h"
#include "game/KXPowerupController.h"
#include "game/PowerupType.h"

/// The level, told which powerup the player used (0 is the pause button).
class KXHudDelegate {
public:
    virtual ~KXHudDelegate() = default;
    virtual void applyPowerUp(int type) { (void)type; }
};

/// The in-level overlay: the powerup row under the paragraph panel, the pause button and the
/// time and progress bars. Turns powerup taps into their bookkeeping (availability, cool-down,
/// spent units, the bomb's removal of the hurdle removers) before handing them to the level.
///
/// The level builds it, calls `setPBGRef` with its panel, then `setHudDelegate`, and keeps its
/// menus disabled until play starts.
class KXHudLayer : public engine::Layer,
                   public KXPowerupControllerDelegate,
                   public KXpowerupButtonDelegate {
public:
    /// Tag the level gives the HUD.
    static constexpr int kHudTag = 4044;
    /// Draw order of the hidden tutorial arrows (each tagged with its powerup type).
    static constexpr int kTutorialArrowZ = 3333;
    /// Tag of the line on a single-use powerup's introduction card saying how long it is offered.
    static constexpr int kOfferLineTag = 3334;

    static engine::RefPtr<KXHudLayer> create();
    bool init() override;

    /// Not retained.
    void setHudDelegate(KXHudDelegate* delegate) { hudDelegate_ = delegate; }
    KXHudDelegate* getHudDelegate() const { return hudDelegate_; }
    /// Stores the paragraph panel and builds the row, the pause button and the bars from it.
    void setPBGRef(engine::Node* panel);

    void addPowerUpMenu();
    void addProgressBars();

    /// Tap on a powerup button.
    void applyPowerUp(int type);
    /// Tap on the pause button.
    void onHomeButtonClick();

    /// Animates the time bar to `fraction` of its width over one second.
    void updateTimer(float fraction);
    /// Sets the typed-progress bar to `fraction` at once.
    void updateProgress(float fraction);

    void dissabelHudLayer();
    void enableHudLayer();
    /// Whether the buttons take touches (both menus move together).
    bool isHudEnabled() const;

    /// The powerup introduction, one picture at a time: shows the picture of the first entry of
    /// the level's powerup set from `index` on that has one (marking that powerup introduced in
    /// the settings) and removes the picture before it. Returns the index shown, or the set's
    /// size once none is left, the last picture then removed too.
    int showIntroductionFrom(int index);
    /// Entries in the level's powerup set.
    static int powerupSetSize();
    /// Opens the offer window of every single-use button.
    void startDeactivatingTypeTwoPowerups();
    /// Holds (true) or lets go on (false) the powerups' clocks: the single-use offer windows,
    /// the buttons' cool-downs and the controller's renewals, each going on where it stopped.
    /// A pause calls it, so a bought powerup is not lost to the pause; the bars run on.
    void pausePowerupTimers(bool paused);

    void powerupDidActivate(int type) override;
    void deactivatePowerUp(int type) override;

    // What the level and the tests look at.
    KXPowerupController* getPowerupController() const { return controller_; }
    /// The row's buttons, in the order of the level's powerup set (used ones included).
    const std::vector<engine::RefPtr<KXPowerupButton>>& getPowerupButtons() const {
        return buttons_;
    }
    const std::vector<int>& getPowerupTypes() const { return types_; }
    engine::Menu* getPowerupMenu() const { return powerupMenu_; }
    engine::Menu* getPauseMenu() const { return pauseMenu_; }
    engine::MenuItemSprite* getPauseItem() const { return pauseItem_; }
    engine::Sprite* getBarBackground() const { return barBg_; }
    engine::Sprite* getTimerBar() const { return timerBar_; }
    engine::Sprite* getTimerPointer() const { return timerPointer_; }
    engine::Sprite* getProgressBar() const { return progressBar_; }
    engine::Sprite* getProgressPointer() const { return progressPointer_; }

protected:
    KXHudLayer() = default;

private:
    engine::Size winSize_;
    engine::Node* panel_ = nullptr;
    std::vector<engine::RefPtr<KXPowerupButton>> buttons_;
    std::vector<int> types_;
    engine::Menu* powerupMenu_ = nullptr;
    engine::Menu* pauseMenu_ = nullptr;
    engine::MenuItemSprite* pauseItem_ = nullptr;
    engine::Sprite* barBg_ = nullptr;
    engine::Sprite* timerBar_ = nullptr;
    engine::Sprite* timerPointer_ = nullptr;
    engine::Sprite* progressBar_ = nullptr;
    engine::Sprite* progressPointer_ = nullptr;
    KXPowerupController* controller_ = nullptr;
    KXHudDelegate* hudDelegate_ = nullptr;
};
