#pragma once

/// What the settings overlay asks of the screen it slides in over. Every operation does nothing
/// by default; the overlay holds its delegate without owning it.
class KXSettingDelegate {
public:
    virtual ~KXSettingDelegate() = default;
    /// The player asked to sign out of the social network.
    virtual void facebookDidSignout() {}
    /// The player asked for the upgrades screen.
    virtual void upgradButtonPressed() {}
    /// The overlay has started to slide out.
    virtual void backbuttonPressed() {}
};
