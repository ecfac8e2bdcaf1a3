#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/GestureRecognizer.h"

/// The tutorial slides, reached from the settings panel: four full-screen pictures on how to
/// play, one per tap (swipes do nothing); a tap on the last, or the back key on any, returns
/// to the main menu. Each visit starts again at the first; nothing is stored.
///
///     quill::Navigation::open(quill::screen::kTutorial);
class KXTutorial : public engine::Layer, public GestureDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXTutorial> create();

    ~KXTutorial() override;
    bool init() override;
    /// A tap (code 0) shows the next slide; other codes are ignored.
    void didRecognizeGesture(int code) override;

    /// Background, the first slide and the tap recognizer.
    void addGesture();
    /// The next slide, or the main menu after the last.
    void nextImage();

    /// 1 to 4.
    int getSlideNumber() const { return slideNumber_; }
    engine::Sprite* getCurrentSlide() const { return currentSlide_; }

    static constexpr int kSlideCount = 4;
    static constexpr int kSlideZOrder = 1;

    KXTutorial() = default;

private:
    void showSlide(int number);
    /// The main menu, once: input after the first way out does nothing.
    void leave();

    engine::Sprite* currentSlide_ = nullptr;
    int slideNumber_ = 1;
    engine::Size winSize_;
    engine::Vec2 origin_;
    engine::Sprite* background_ = nullptr;
    // Listens on the background; held here until its listener goes, so no touch reaches a
    // recognizer (or, through it, this screen) that is gone.
    engine::RefPtr<GestureRecognizer> recognizer_;
    bool leaving_ = false;
};
