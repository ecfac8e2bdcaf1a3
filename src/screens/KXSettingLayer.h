#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

class KXSettingDelegate;

/// The settings panel that slides in from the left over the main menu: the sound switch, the
/// ways to the upgrades, the character selection, the about screen and the tutorial slides,
/// sign-out (shown only while signed in) and back; below its column, on a tray, the typing
/// coach's switch, its keyboard layout and the way to the progress screen. It acts on its
/// opener only through its delegate.
///
///     auto panel = KXSettingLayer::create();
///     panel->setPosition(-panel->getContentSize().width, y);   // just off the left edge
///     addChild(panel.get());
///     panel->setDelegate(this);
///     panel->presentSettings();
///
/// It stays a child of its opener between presentations. Once it has started to slide out
/// (or a button has started to leave the screen) its buttons do nothing more, so a second tap
/// cannot close it twice, sign out twice or build a second screen.
class KXSettingLayer : public engine::Layer {
public:
    static engine::RefPtr<KXSettingLayer> create();

    bool init() override;

    /// The panel: background, title strip, logo and the buttons, sized by the background.
    void addSettingItems();
    void setDelegate(KXSettingDelegate* delegate) { delegate_ = delegate; }
    /// Slides in by one panel width; nothing while presented.
    void presentSettings();
    /// Slides back to where the opener put it, hidden once there, and tells the delegate
    /// backbuttonPressed; nothing while not presented.
    void removeSettings();
    bool isSetting() const { return presented_; }
    /// Shows and enables sign-out while a user is signed in, else hides and disables it and
    /// spreads the other six buttons evenly over the column, so no empty slot is left.
    void updateStatus();
    /// The buttons by tag: kSoundTag ... kTutorialTag.
    void settingMenuCallback(int tag);

    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItemSprite* getSoundButton() const { return soundButton_; }
    engine::MenuItemSprite* getSignOutButton() const { return signOutButton_; }
    /// The coach's tray, tucked under the board's lower edge.
    engine::Sprite* getTray() const { return tray_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::MenuItemSprite* getCoachButton() const { return coachButton_; }
    engine::MenuItemSprite* getLayoutButton() const { return layoutButton_; }
    engine::MenuItemSprite* getProgressButton() const { return progressButton_; }
    /// Opens the list of every layout the system knows (quill::screen::kCoachLayouts).
    engine::MenuItemSprite* getLayoutListButton() const { return layoutListButton_; }
    /// The captions that show the coach's state: "COACH ON" / "COACH OFF", and the layout
    /// as the system names it ("German (Switzerland)", under "AUTO" while it follows the
    /// system's keymap; "English (US)" under "AUTO: FALLBACK" when that cannot be read).
    engine::Label* getCoachCaption() const { return coachCaption_; }
    engine::Label* getLayoutCaption() const { return layoutCaption_; }
    /// Above the layout's name while it follows the system: kAutoCaption, or
    /// kAutoFallbackCaption when the system's keymap cannot be read; "" for a layout chosen.
    engine::Label* getLayoutModeCaption() const { return layoutMode_; }
    static constexpr const char* kAutoCaption = "AUTO";
    static constexpr const char* kAutoFallbackCaption = "AUTO: FALLBACK";

    static constexpr int kSoundTag = 0;
    static constexpr int kSignOutTag = 1;
    static constexpr int kBackTag = 2;
    static constexpr int kUpgradesTag = 3;
    static constexpr int kCharacterTag = 4;
    static constexpr int kAboutTag = 5;
    static constexpr int kTutorialTag = 6;
    static constexpr int kCoachTag = 7;
    static constexpr int kLayoutTag = 8;
    static constexpr int kProgressTag = 9;
    static constexpr int kLayoutListTag = 10;
    /// The tray's buttons, left to right (coach, layout, the list of layouts, progress); the
    /// tray spaces them evenly.
    static constexpr int kTraySlots = 4;
    static constexpr const char* kLayoutListCaption = "ALL LAYOUTS";
    /// The tray's captions, in the house's text face as the other buttons' captions are.
    static constexpr const char* kTrayCaptionFont = "QuillFont_2.TTF";
    static constexpr const char* kSoundOnFrame = "settingSoundButtonOn.png";
    static constexpr const char* kSoundOffFrame = "settingSoundButtonOff.png";
    static constexpr float kSlideInSeconds = 0.5f;
    static constexpr float kSlideOutSeconds = 0.3f;

    KXSettingLayer() = default;

private:
    /// Shuts the buttons: the screen is about to be replaced.
    void leave();
    /// The sound button's images for the stored switch: it shows the state and, pressed, the
    /// state a tap gives.
    void showSoundState(bool on);
    /// The tray under the column: the coach's switch and layout, and the way to its progress.
    void addCoachTray(engine::Menu* menu);
    /// The captions for the stored coach switch and layout.
    void showCoachState();
    /// The layout choice after the stored one: following the system, then each quick layout.
    static std::string nextLayoutChoice(const std::string& choice);
    /// The layouts a tap steps through after following the system's keymap.
    static constexpr std::array<const char*, 3> kQuickLayouts = {"us", "de", "fr"};

    engine::Size panelSize_;
    engine::Menu* menu_ = nullptr;
    engine::MenuItemSprite* signOutButton_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* tray_ = nullptr;
    // The column's buttons top to bottom, sign-out among them.
    std::vector<engine::MenuItem*> column_;
    bool presented_ = false;
    KXSettingDelegate* delegate_ = nullptr;
    engine::MenuItemSprite* soundButton_ = nullptr;
    engine::MenuItemSprite* coachButton_ = nullptr;
    engine::MenuItemSprite* layoutButton_ = nullptr;
    engine::MenuItemSprite* progressButton_ = nullptr;
    engine::MenuItemSprite* layoutListButton_ = nullptr;
    engine::Label* coachCaption_ = nullptr;
    engine::Label* layoutCaption_ = nullptr;
    engine::Label* layoutMode_ = nullptr;
    // Where the opener placed the panel, taken at the first presentation: each slide runs to
    // it or one width right of it, so a slide cut short by the next still ends in place.
    engine::Vec2 home_;
    bool hasHome_ = false;
};
