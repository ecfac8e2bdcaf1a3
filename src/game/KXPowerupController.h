#pragma once

#include "engine/scene/Layer.h"

/// Told when a renewing powerup may be used again.
class KXPowerupControllerDelegate {
public:
    virtual ~KXPowerupControllerDelegate() = default;
    virtual void powerupDidActivate(int type) { (void)type; }
};

/// Availability of the level's powerups: one flag per type, the renew timers of types 1 to 4
/// and the permanent removal of the hurdle removers once a bomb has been used. A layer so its
/// one-shot timers run on the level's scheduler; a pause holds them through the HUD
/// (`KXHudLayer::pausePowerupTimers`).
class KXPowerupController : public engine::Layer {
public:
    static engine::RefPtr<KXPowerupController> create();

    /// Not retained.
    void setDelegate(KXPowerupControllerDelegate* delegate) { delegate_ = delegate; }
    KXPowerupControllerDelegate* getDelegate() const { return delegate_; }

    bool isPowerupActivated(int type) const;
    bool isPowerUpDeactivatedParmanently(int type) const;
    void parmanentlyDeactivate(int type);
    /// Marks the type used; types 1 to 4 come back once their renew time (read now) has passed.
    void deactivatePowerup(int type);

    void activateAutofill();
    void activateRemovePlant();
    void activateRemoveRock();
    void activateRemoveFire();

protected:
    KXPowerupController() = default;

private:
    void activate(int type);

    bool available_[8] = {false, true, true, true, true, true, true, true};
    bool removed_[8] = {};
    KXPowerupControllerDelegate* delegate_ = nullptr;
};
