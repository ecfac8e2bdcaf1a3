#pragma once

#include <vector>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace engine {

/// The buttons the keyboard can reach on a screen: those of the top-most shown key scope
/// (Node::setKeyScope), the whole scene when no popup shows.
struct KeyReach {
    /// Enabled, shown buttons of enabled, shown menus, in drawing order. A button outside the
    /// visible area counts only inside a scroll view (which can bring it into view).
    std::vector<MenuItem*> items;
    /// The node whose scope they are in: the top-most shown kModal or kTyping node, else the
    /// root walked.
    Node* scope = nullptr;
    /// The scope keeps every key for typing: nothing is to be reached.
    bool typing = false;
};

/// The visible mark of the keyboard's focus: a round-cornered ring in the house's gold, edged dark
/// so it shows on light and dark art, drawn around the focused button wherever it moves (it follows
/// the button's world bounds every frame). It draws nothing while hidden, without a target,
/// or while the target is not shown in the running scene. Meant to be the Director's overlay
/// (Director::setOverlay), so it is drawn over every scene and popup. It holds its target.
///
///     auto ring = engine::FocusRing::create();
///     director->setOverlay(ring);
///     ring->setTarget(playButton);
///     ring->setVisible(true);   // once the player reaches for the keyboard
class FocusRing : public Node {
public:
    /// How far the ring stands out from the button's bounds, and its bands' widths.
    static constexpr float kGap = 6;
    static constexpr float kBand = 5;
    static constexpr float kEdge = 2;
    /// The ring's outer corner radius, as round as the house's buttons.
    static constexpr float kRadius = 18;
    static constexpr int kCornerSteps = 6;
    static constexpr Color4B kGold{255, 208, 64, 255};
    static constexpr Color4B kDark{58, 30, 8, 230};

    static RefPtr<FocusRing> create();

    void setTarget(MenuItem* target) { target_ = target; }
    MenuItem* getTarget() const { return target_.get(); }

    /// The target's content rectangle in design space (axis-aligned around any rotation).
    static Rect worldBounds(const Node& node);
    /// Whether `node` and every ancestor are visible and it is in the running scene.
    static bool isShown(const Node& node);
    /// The buttons the keyboard can reach under `root`, `visible` being the visible area.
    static KeyReach reach(Node& root, const Rect& visible);

    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    FocusRing() = default;

private:
    static constexpr float kQuarter = 1.57079632679f;  // a quarter turn, in radians

    RefPtr<MenuItem> target_;
};

}  // namespace engine
