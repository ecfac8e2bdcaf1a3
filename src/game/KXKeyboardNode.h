#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/KeyboardLayout.h"

/// A picture of a keyboard layout from the "Coach" atlas: a plate, one cap and one legend per
/// key, and a handful of nodes that move: two lit caps (the next key and its shift), a red one
/// that flashes over a wrong key, two finger markers (the finger's home key and the key) and the
/// finger's name. Everything else stays as built, and the legends share one texture made when it
/// is built, so it draws as a batch of caps, a batch of legends and a few labels, and changing
/// what it shows moves or hides a few sprites.
///
/// Its content is kWidth x kHeight design points from its bottom-left corner; the owner
/// positions and scales it. The level's typing coach drives the highlight; a picture of error
/// rates tints the caps (setKeyTint) and leaves the rest hidden.
///
///     auto keyboard = KXKeyboardNode::create(quill::KeyboardLayout::usQwerty());
///     keyboard->setKeyTint(layout.keyNamed("e"), {255, 120, 90});
class KXKeyboardNode : public engine::Node {
public:
    static constexpr const char* kAtlas = "Coach.plist";
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 244;
    /// One key step (a cap plus the gap around it) and the plate's margins, in points: five
    /// rows and fifteen keys' widths inside them.
    static constexpr float kPitch = 48;
    static constexpr float kMarginX = 8;
    static constexpr float kMarginY = 2;
    static constexpr float kFlashSeconds = 0.4f;
    static inline const engine::Color3B kNextColour{255, 200, 40};
    static inline const engine::Color3B kWrongColour{235, 45, 35};

    /// Loads the atlas (once per process is enough; the frame cache keeps it).
    static engine::RefPtr<KXKeyboardNode> create(const quill::KeyboardLayout& layout);

    const quill::KeyboardLayout& getLayout() const { return *layout_; }

    /// Tints a key's cap (white is none); keys out of range are ignored.
    void setKeyTint(int key, const engine::Color3B& colour);
    void clearKeyTints();

    /// Lights `key` and the shift and AltGr held with it; -1 puts out any. The lit caps are
    /// named "coach-next:NAME", "coach-shift:NAME" and "coach-altgr:NAME" by their key's name,
    /// for checks.
    void highlight(int key, int shift, int altGr = -1);
    /// Says "not on this keyboard" on the plate (where the finger's name goes), or stops.
    void showNotOnKeyboard(bool shown);
    static constexpr const char* kNotOnKeyboard = "not on this keyboard";
    /// Shows which finger presses `key`: a marker on the finger's home key and one on the key,
    /// and its name on the plate. -1 hides them.
    void showFinger(int key);
    /// Flashes `key` red for kFlashSeconds ("coach-wrong:NAME"); -1 does nothing.
    void flashKey(int key);

    /// Where a key's cap sits and how big it is, in this node's space.
    engine::Vec2 keyCentre(int key) const;
    engine::Size keySize(int key) const;

    engine::Sprite* getKeyCap(int key) const;
    /// The legend's picture ("legend:NAME"), or null for a key without one.
    engine::Sprite* getKeyLegend(int key) const;
    /// The AltGr characters' picture ("altgr-legend:NAME"), or null for a key without them.
    engine::Sprite* getKeyAltGrLegend(int key) const;
    engine::Sprite* getNextLight() const { return next_; }
    engine::Sprite* getShiftLight() const { return shift_; }
    engine::Sprite* getAltGrLight() const { return altGr_; }
    engine::Label* getNotOnKeyboardLabel() const { return notOnKeyboard_; }
    /// The layout's name as the plate shows it (", fallback" after the game's own US keymap).
    engine::Label* getLayoutLabel() const { return layoutName_; }
    engine::Sprite* getWrongLight() const { return wrong_; }
    engine::Sprite* getHomeMarker() const { return homeMarker_; }
    engine::Sprite* getKeyMarker() const { return keyMarker_; }
    /// The finger's name shown, or null while none is.
    engine::Label* getFingerLabel() const;

    /// The marker colour of a finger: one per finger pair, grey for the thumbs.
    static engine::Color3B fingerColour(quill::Finger finger);

    /// Use create(); public for createAndInit.
    explicit KXKeyboardNode(const quill::KeyboardLayout& layout) : layout_(&layout) {}
    bool init() override;

private:
    bool valid(int key) const;
    /// Puts a lit cap over `key`, sized to it, or hides it for -1.
    void placeLight(engine::Sprite* light, int key, const char* prefix);
    void placeMarker(engine::Sprite* marker, int key, const engine::Color3B& colour);

    const quill::KeyboardLayout* layout_;
    std::vector<engine::Sprite*> caps_;
    std::vector<engine::Sprite*> legends_;
    std::vector<engine::Sprite*> altGrLegends_;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* shift_ = nullptr;
    engine::Sprite* altGr_ = nullptr;
    engine::Sprite* wrong_ = nullptr;
    engine::Label* notOnKeyboard_ = nullptr;
    engine::Label* layoutName_ = nullptr;
    engine::Sprite* homeMarker_ = nullptr;
    engine::Sprite* keyMarker_ = nullptr;
    // One name per finger, made once: showing another finger flips two labels' visibility
    // rather than rendering text while the player types.
    std::vector<engine::Label*> fingerLabels_;
    int fingerKey_ = -1;
};
