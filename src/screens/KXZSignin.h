#pragma once

#include "app/ScreenFrame.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/GestureRecognizer.h"
#include "screens/KXSettingDelegate.h"
#include "screens/KXSettingLayer.h"
#include "screens/PopupHost.h"
#include "social/KXSocialAPIController.h"

/// The main menu, the home every "home" path returns to: the logo and the characters over the
/// menu background, with play (the stage selection), social-network sign-in, settings and the
/// shop. Entering it resumes the lives refill and starts the main theme; the very first visit
/// shows a card that a tap anywhere dismisses.
///
/// Any press disables the menu until what it started is over (a sign-in or sign-out reply, the
/// settings or the shop closed); play leaves. Leaving while the host works on a sign-in or
/// sign-out takes the host's spinner away, as the reply that would have will not come here. The
/// back key closes the shop, else the settings, else ends the application.
///
///     quill::Navigation::open(quill::screen::kMainMenu);
class KXZSignin : public engine::Layer,
                  public KXSocialAPIDelegate,
                  public KXSettingDelegate,
                  public GestureDelegate {
public:
    /// Named quill::screen::kMainMenu, like every screen opened by that name.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXZSignin> create();

    bool init() override;

    void addMainScreenItems();
    /// The menu's items by tag: kPlayTag, kSignInTag, kSettingsTag, kShopTag.
    void mainMenuCallBack(int tag);
    /// The first-run card, unless "main_tutorial" says it was shown.
    void showFirstTutorial();
    /// A tap dismisses the first-run card.
    void didRecognizeGesture(int code) override;
    void addSettings();
    /// The settings panel, built the first time, sliding in.
    void showSettings();
    /// The shop over the menu (z-order kShopZOrder); the menu waits until it goes.
    void presentShopLayer();

    void onfacebookSignedIn(bool success, const char*, const char*, const char*, const char*,
                            const char*) override;
    void onfacebookSignOut(bool success) override;

    void facebookDidSignout() override;
    void upgradButtonPressed() override;
    void backbuttonPressed() override;

    /// Observer of "BACK".
    void backButtonPressed();

    engine::Menu* getMainMenu() const { return mainMenu_; }
    engine::MenuItem* getSignInButton() const { return signInButton_; }
    bool isTutorialShowing() const { return tutorialOverlay_ != nullptr; }
    bool isShopShowing() const { return popups_.isShopShowing(); }
    KXSettingLayer* getSettingsLayer() const { return settingsLayer_; }

    static constexpr int kPlayTag = 0;
    static constexpr int kSignInTag = 1;
    static constexpr int kSettingsTag = 2;
    static constexpr int kShopTag = 5;
    static constexpr int kShopZOrder = 30;
    static constexpr int kTutorialZOrder = 999999;
    /// Settings key: the first-run card has been shown.
    static constexpr const char* kTutorialKey = "main_tutorial";
    /// The upgrades screen's name; a stand-in answers to it until the screen is built.
    static constexpr const char* kUpgradesScreen = "Upgrades";

    KXZSignin() = default;
    ~KXZSignin() override;

private:
    quill::PopupHost popups_{this, kShopZOrder};
    quill::ScreenFrame frame_;
    engine::Menu* mainMenu_ = nullptr;
    engine::Sprite* background_ = nullptr;
    KXSettingLayer* settingsLayer_ = nullptr;
    engine::MenuItem* signInButton_ = nullptr;
    engine::Node* tutorialOverlay_ = nullptr;
    // The card's recognizer listens on the background; held here until its listener goes, so
    // no touch can reach a recognizer (or, through it, a screen) that is gone.
    engine::RefPtr<GestureRecognizer> tutorialRecognizer_;
    // A sign-in or sign-out is with the host, whose spinner shows until the reply.
    bool awaitingHost_ = false;
};
