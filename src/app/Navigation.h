#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace quill {

/// The names screens are registered and opened under: their classes' names, which the replay
/// tool's `goto` and `expect-scene` use too. Stand-ins use the name of the screen they stand for.
namespace screen {
/// The splash the game opens on, which leads to the main menu (KXSplashLayer::createOpeningScene).
inline constexpr const char* kOpening = "Opening";
inline constexpr const char* kMainMenu = "MainMenu";
/// The main menu's form with its settings panel sliding in, for a screen the panel opened.
inline constexpr int kMainMenuWithSettings = 1;
inline constexpr const char* kStageSelection = "StageSelection";
inline constexpr const char* kLevelMap = "KXZMapLayer";
inline constexpr const char* kLevel = "KXGameLayer";
/// The level in its practice form: the player's most-missed words.
inline constexpr const char* kPracticeLevel = "PracticeLevel";
/// The typing coach's progress: speed and accuracy over the last levels, the keys missed.
inline constexpr const char* kProgress = "KXProgressLayer";
inline constexpr const char* kLevelEnd = "KXZLevelEnd";
inline constexpr const char* kFriends = "Friends";
inline constexpr const char* kCharacterSelection = "KXCharacterLayer";
inline constexpr const char* kTutorial = "KXTutorial";
inline constexpr const char* kAbout = "KXAboutUs";
/// The typing coach's keyboard override: the layouts the system knows, then their variants.
inline constexpr const char* kCoachLayouts = "CoachLayoutList";
}  // namespace screen

/// The one way screens open each other: by name. The program's entry point registers every
/// screen's scene factory (in the engine's SceneRegistry) and names the first; a screen then
/// opens the next without knowing its class, so it depends only on what it shows.
///
///     quill::Navigation::add<KXZLevelEnd>(quill::screen::kLevelEnd);   // at start-up
///     quill::Navigation::open(quill::screen::kLevelEnd);               // at game over
///
/// Main thread only. Moving on always replaces the running scene: there is no scene stack.
class Navigation {
public:
    using Factory = std::function<engine::RefPtr<engine::Scene>()>;

    /// Registers `Screen::createScene()` under `name`; a later registration replaces it.
    template <typename Screen>
    static void add(const std::string& name) {
        addFactory(name, [] { return Screen::createScene(); });
    }
    static void addFactory(const std::string& name, Factory factory);

    /// A new scene of the named screen, built in `form` (a screen that has several, such as
    /// the friends screen's scene types, reads it with `openingForm` while it builds). A name
    /// nobody registered logs one line and gives an empty scene, so the game goes on.
    static engine::RefPtr<engine::Scene> scene(const std::string& name, int form = 0);
    /// Replaces the running scene with a new scene of `name`.
    static void open(const std::string& name, int form = 0);
    /// The same behind a cross-fade of `seconds` (0 swaps on the next frame).
    static void fadeTo(const std::string& name, float seconds);
    /// The form asked for by the `scene` or `open` call now building a screen; 0 otherwise.
    static int openingForm();

    /// The screen the game opens on; the entry point chooses it with the registrations.
    static void setFirstScreen(const std::string& name);
    static engine::RefPtr<engine::Scene> firstScene();
};

}  // namespace quill
