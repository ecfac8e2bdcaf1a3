#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Label;

/// A short line that tells the player something has happened ("Bought 5 diamonds."): a dark
/// strip across the lower part of the visible area with the text on it, shown whole for
/// kShowSeconds, then faded out over kFadeSeconds and removed. One shows at a time; a new one
/// takes the place of the one showing. It sits over the running scene and follows it to the
/// next one, so a confirmation given as a screen leaves is read on the screen that comes. Its
/// time runs on the Director's scheduler, so the fake clock of the tests drives it.
///
///     engine::Toast::show("Request sent.", {"QuillFont_2.TTF", 30});
class Toast : public Node {
public:
    struct Look {
        std::string font;  // empty: the default font
        float size = 30;
        Color3B text = Color3B::WHITE;
        Color4B strip{30, 22, 16, 215};
    };

    static constexpr const char* kName = "toast";
    static constexpr float kShowSeconds = 1.8f;
    static constexpr float kFadeSeconds = 0.7f;
    /// Above everything a screen adds.
    static constexpr int kZOrder = 100000;
    /// The strip's centre, as a share of the visible height above its bottom.
    static constexpr float kHeightShare = 0.13f;

    /// Shows `text` over the running scene; returns the toast (non-owning; null with no
    /// scene running).
    static Toast* show(const std::string& text, const Look& look);
    /// The toast showing, or null.
    static Toast* current();
    /// Takes the toast showing away at once (nothing to do without one).
    static void dismiss();

    const std::string& getText() const { return text_; }
    Label* getLabel() const { return label_; }

protected:
    explicit Toast(std::string text);
    bool build(const Look& look);

private:
    /// One scheduler step: follows the running scene, fades, goes when done.
    void step(float dt);

    std::string text_;
    Label* label_ = nullptr;
    float age_ = 0;
};

}  // namespace engine
