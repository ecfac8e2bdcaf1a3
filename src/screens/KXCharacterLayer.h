#pragma once

#include "app/ScreenFrame.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

/// The character selection, reached from the settings panel: the male and the female
/// character, each with a select button under its picture, and home. A choice is stored at
/// once under "CHARACTER" (1 male, 2 female), which the next level reads; every way out leads
/// to the main menu. The current choice is not marked.
///
///     quill::Navigation::open(quill::screen::kCharacterSelection);
class KXCharacterLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXCharacterLayer> create();

    bool init() override;

    void addCharacterScreenItems();
    /// kHomeTag, kMaleTag or kFemaleTag (a picture and its select button share the tag).
    void onCharacterMenuClick(int tag);

    engine::Menu* getMenu() const { return menu_; }

    static constexpr int kHomeTag = 0;
    static constexpr int kMaleTag = 1;
    static constexpr int kFemaleTag = 2;
    /// Settings key of the choice: kMaleTag or kFemaleTag.
    static constexpr const char* kCharacterKey = "CHARACTER";
    /// The mark around the current character's picture, and its caption under the button.
    static constexpr int kCurrentMarkTag = 3;
    static constexpr const char* kCurrentCaption = "Your character";

    KXCharacterLayer() = default;

private:
    /// The main menu, once: taps and the back key after the first do nothing.
    void goHome();
    /// Marks `picture` (and its `select` button) as the character chosen now.
    void markCurrent(const engine::Node& picture, const engine::Node& select);

    quill::ScreenFrame frame_;
    engine::Menu* menu_ = nullptr;
    bool leaving_ = false;
};
