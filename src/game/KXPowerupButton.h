#pragma once

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/KXOfferRing.h"

/// Told when a single-use button's offer window ran out unused.
class KXpowerupButtonDelegate {
public:
    virtual ~KXpowerupButtonDelegate() = default;
    virtual void deactivatePowerUp(int type) { (void)type; }
};

/// A powerup's button in the HUD row: a round background with two glows, a half cover that
/// turns during the cool-down, and a ring on top. Single-use ("type two") buttons instead
/// pulse for a 10-second offer window, their rim lit and emptying over it so the player sees
/// the offer run out, and leave the row when used or when the window ends.
class KXPowerupButton : public engine::MenuItem {
public:
    static constexpr float kOfferWindow = 10.0f;

    static engine::RefPtr<KXPowerupButton> create(engine::MenuItemCallback callback);

    /// Not retained.
    void setDelegate(KXpowerupButtonDelegate* delegate) { delegate_ = delegate; }
    void startWithTypeTwo(int type);
    /// The powerup was used: a cool-down of `duration` seconds, or the end of a type-two button.
    void deactivatePowerup(float duration);
    /// Opens the offer window of a type-two button; other buttons ignore it.
    void startTypeTwoPowerups();

    void halfTime();
    void fullTime();
    void halftTimeTypeTwo();
    void fullTimeTypeTwo();

    bool isTypeTwo() const { return typeTwo_; }
    int getTypeTwoPowerupType() const { return typeTwoType_; }
    float getDuration() const { return duration_; }

    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getHalfCover() const { return halfCover_; }
    engine::Sprite* getLeftGlow() const { return leftGlow_; }
    engine::Sprite* getRightGlow() const { return rightGlow_; }
    engine::Sprite* getForeground() const { return foreground_; }
    /// The offer window's rim; null but on a type-two button.
    KXOfferRing* getOfferRing() const { return offerRing_; }

    bool init() override;

protected:
    explicit KXPowerupButton(engine::MenuItemCallback callback)
        : engine::MenuItem(std::move(callback)) {}

private:
    float duration_ = 0;
    bool typeTwo_ = false;
    int typeTwoType_ = 0;
    KXpowerupButtonDelegate* delegate_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* halfCover_ = nullptr;
    engine::Sprite* leftGlow_ = nullptr;
    engine::Sprite* rightGlow_ = nullptr;
    engine::Sprite* foreground_ = nullptr;
    KXOfferRing* offerRing_ = nullptr;
};
