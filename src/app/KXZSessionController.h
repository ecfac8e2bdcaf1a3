#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

/// What the screens hand each other about the run in progress: the stage and level being
/// played (indices from 0), the powerups the next level offers and how the last level went.
/// It also carries the lives refill timer; because a timer only runs on a node of the running
/// scene, the session is an invisible layer that every screen adopts with addToScene().
///
///     auto* session = KXZSessionController::sharedInstence();
///     session->addToScene(this);           // in every screen's build step
///     session->setCurrentStage(stage);
///     session->startUpdatingLives();       // after a lost level and on the main menu
///
/// Main thread only.
class KXZSessionController : public engine::Layer {
public:
    /// The process-wide instance, created on first use; creating it also opens the database.
    static KXZSessionController* sharedInstence();
    /// Tests: drops the instance (stopping its timer), and the saving banner, so the next
    /// sharedInstence() starts the way a fresh launch does.
    static void purgeSharedInstence();

    bool init() override;

    void setCurrentStage(int stage) { currentStage_ = stage; }
    int getCurrentStage() const { return currentStage_; }
    void setCurrentLevelNum(int level) { currentLevelNum_ = level; }
    int getCurrentLevelNum() const { return currentLevelNum_; }

    /// Text colour of the current stage's paragraph and labels.
    engine::Color3B getTextColor() const;

    /// Appends a PowerupType; earlier entries keep their order, repeats are allowed.
    void addPowerUpInCurrentSession(int type);
    /// The list's entries, or null when it was never filled or has been cleared. Valid until
    /// the list next changes.
    const int* getPowerUpInCurrentSession() const;
    int getNumberOfPowerUpsinCurrentSession() const;
    void removeAllpowerUps();

    /// Makes the session a child of `layer` (taking it from its old parent) and moves a running
    /// refill callback along with it; the saving banner (SavingBanner) goes along too.
    void addToScene(engine::Node* layer);

    /// Starts the one-per-period refill when the player has fewer than kMaxLives lives.
    void startUpdatingLives();
    /// The refill callback, every second while the refill runs.
    void calculateTimeETA(float dt);
    /// Seconds until the next life as of the last callback; 0 before the first and after the end.
    int getRemainingTime() const { return remainingRefillSeconds_; }
    bool isUpdatingLives() const { return livesRefillRunning_; }

    static constexpr int kMaxLives = 5;
    /// Settings key: when the next life started counting (epoch seconds), 0 when none pends.
    static constexpr const char* kLifeDownTimeKey = "Life_Down_Time";
    static constexpr const char* kRefillKey = "calculateTimeETA";

    /// Written by the level loop just before it leaves; read by the level end screen:
    /// (correct words - wrong words) / correct words.
    float lastRunAccuracy = 0;
    /// Coins the level just played earned.
    int lastRunCoins = 0;

protected:
    KXZSessionController() = default;
    ~KXZSessionController() override = default;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::createAndInit(Args&&... args);

    void scheduleRefill();
    void stopRefill();

    int currentLevelNum_ = 0;
    int currentStage_ = 0;
    std::vector<int> levelPowerUps_;
    bool livesRefillRunning_ = false;
    int remainingRefillSeconds_ = 0;
    int refillPeriodMinutes_ = 30;
};
