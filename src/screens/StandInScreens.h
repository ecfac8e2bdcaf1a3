#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class KXSettingDelegate;
class KXShopDelegate;

/// Scenes for screens that are not built yet: a titled page with a way back, so every path
/// through the game leads somewhere a player can see and leave. Each is replaced by the real
/// screen's scene factory as that screen is written.
///
/// They are registered under the names of the screens they stand for (ScreenRegistry.cpp).
namespace StandInScreens {

/// A page named `title` (its heading spaced out: "MainMenu" shows "Main Menu") whose button,
/// captioned `backLabel`, and back key lead to the screen named `backTo`.
engine::RefPtr<engine::Scene> makeStandIn(const std::string& title, std::string backTo,
                                          std::string backLabel);
/// The same leading to the level map of the session's current stage.
engine::RefPtr<engine::Scene> makeStandIn(const std::string& title);

/// The shop overlay's stand-in: a titled panel whose back button removes it and then tells its
/// delegate didCancelShop, as the real shop does. The opener adds it and keeps a raw pointer.
engine::RefPtr<engine::Layer> makeShopOverlay(KXShopDelegate* delegate);

/// The settings overlay's stand-in, answering the calls its opener makes on the real one: a
/// panel the opener places just off the left edge, which slides in and, by its back button,
/// out again, telling its delegate backbuttonPressed as it starts to go. It stays a child of
/// its opener and can be presented again.
class StandInSettings : public engine::Layer {
public:
    static engine::RefPtr<StandInSettings> create();
    bool init() override;

    void setDelegate(KXSettingDelegate* delegate) { delegate_ = delegate; }
    /// Slides in by its own width; nothing while presented.
    void presentSettings();
    /// Slides out and tells the delegate.
    void removeSettings();
    bool isSetting() const { return presented_; }
    /// Nothing on the stand-in depends on the sign-in.
    void updateStatus() {}

    StandInSettings() = default;

private:
    KXSettingDelegate* delegate_ = nullptr;
    bool presented_ = false;
    engine::Vec2 home_;
    bool hasHome_ = false;
};

inline constexpr const char* kBackLabel = "Back to the map";
inline constexpr const char* kBackToMenuLabel = "Back to the menu";
inline constexpr const char* kShopTitle = "Shop";
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr int kStandInBackTag = 7001;
inline constexpr int kShopBackTag = 7002;
inline constexpr int kSettingsBackTag = 7003;

}  // namespace StandInScreens
