#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

/// The credits, reached from the settings panel: the credits picture over its background, the
/// maker's logo, which opens the maker's web site in the system browser (the screen stays), and
/// home, which like the back key returns to the main menu.
///
///     quill::Navigation::open(quill::screen::kAbout);
class KXAboutUs : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXAboutUs> create();

    bool init() override;

    void showElements();
    /// kLogoTag or kHomeTag.
    void creditMenuCallback(int tag);

    engine::Menu* getMenu() const { return menu_; }

    static constexpr int kLogoTag = 0;
    static constexpr int kHomeTag = 1;

    KXAboutUs() = default;

private:
    /// The main menu, once: taps and the back key after the first do nothing.
    void goHome();

    engine::Menu* menu_ = nullptr;
    bool leaving_ = false;
};
