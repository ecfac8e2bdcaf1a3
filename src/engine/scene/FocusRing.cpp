/*
 * Collects the buttons the keyboard can reach and draws a ring around the one in focus. A single
 * walk of the tree notes each button beside the scope it was found in, and reach() filters them
 * once the top-most scope is known. Drawing is separate and keeps no geometry: every draw measures
 * the target again and builds the ring from those bounds. They pass through the ring's own
 * transform too, so moving the ring node shifts the mark off its target.
 */
#include "engine/scene/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Menu.h"
#include "engine/scene/Quad.h"
#include "engine/scene/ScrollView.h"

namespace engine {

namespace {

struct Walk {
    Rect visible;
    KeyReach reach;
    // The scope each button found belongs to, beside reach.items until the walk ends.
    std::vector<Node*> scopes;
};

// Starts at the parent, so a node does not count as inside itself; a scroll view at any height
// above it will do.
bool insideScrollView(const Node& node) {
    for (const Node* p = node.getParent(); p; p = p->getParent())
        if (dynamic_cast<const ScrollView*>(p)) return true;
    return false;
}

// Depth first. `scope` is passed by value, so a scope opened in one branch ends with that branch
// and its siblings keep the parent's, while `w` gathers results across the whole walk. A hidden
// node cuts off everything below it.
void walk(Node& node, Node* scope, Walk& w) {
    if (!node.isVisible()) return;
    if (node.getKeyScope() != KeyScope::kNone) {
        scope = &node;
        // Drawn later means drawn over: the last scope met is the top-most.
        w.reach.scope = scope;
        // Overwritten by each later scope, so a kModal popup met after a kTyping one turns typing
        // off again.
        w.reach.typing = node.getKeyScope() == KeyScope::kTyping;
    }
    if (auto* menu = dynamic_cast<Menu*>(&node)) {
        if (!menu->isEnabled()) return;
        for (const auto& child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child.get());
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            if (item->getDisplayedOpacity() == 0) continue;
            const Rect bounds = FocusRing::worldBounds(*item);
            const Vec2 centre{bounds.getMidX(), bounds.getMidY()};
            // The centre decides, not the whole rectangle: with a visible area 0 to 768 wide, a
            // button spanning 700 to 800 counts (centre 750), one spanning 740 to 840 does not
            // (790).
            if (!w.visible.containsPoint(centre) && !insideScrollView(*item)) continue;
            w.reach.items.push_back(item);
            w.scopes.push_back(scope);
        }
    }
    // A menu's children are walked as well, so menus nested inside its items are found.
    for (const auto& child : node.getChildren()) walk(*child, scope, w);
}

}  // namespace

RefPtr<FocusRing> FocusRing::create() {
    return RefPtr<FocusRing>(new FocusRing);
}

// Takes the smallest upright rectangle around the four transformed corners: a 100 by 100 node
// turned 45 degrees gives about 141 by 141.
Rect FocusRing::worldBounds(const Node& node) {
    const Size size = node.getContentSize();
    const Vec2 corners[4] = {node.convertToWorldSpace({0, 0}),
                             node.convertToWorldSpace({size.width, 0}),
                             node.convertToWorldSpace({size.width, size.height}),
                             node.convertToWorldSpace({0, size.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool FocusRing::isShown(const Node& node) {
    if (!node.isRunning()) return false;
    for (const Node* p = &node; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

// Filtering has to wait for the end of the walk, since any later node may open a new scope. With
// Play under the root and then a popup holding OK, the scopes are root and popup, the popup wins
// and only OK is returned. Buttons of an outer scope are dropped even when the winning scope lies
// inside it.
KeyReach FocusRing::reach(Node& root, const Rect& visible) {
    Walk w;
    w.visible = visible;
    w.reach.scope = &root;
    walk(root, &root, w);
    KeyReach out;
    out.scope = w.reach.scope;
    out.typing = w.reach.typing;
    if (out.typing) return out;
    for (std::size_t i = 0; i < w.reach.items.size(); ++i)
        if (w.scopes[i] == out.scope) out.items.push_back(w.reach.items[i]);
    return out;
}

void FocusRing::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    if (!target_ || !isShown(*target_) || state.opacity == 0) return;
    const Rect b = worldBounds(*target_);
    const float outermost = kGap + kBand + kEdge;
    // The corners' centres, shared by both bands so their curves run side by side; a small
    // button gets rounder corners rather than overlapping ones.
    const float radius =
        std::min({kRadius, b.size.width / 2 + outermost, b.size.height / 2 + outermost});
    // For a 100 by 40 button the reach is 13, the radius stays 18 and the inset is 5. For one 4
    // wide the radius drops to 15 and the inset to 2, half the width, so the centres meet but
    // never cross.
    const float inset = radius - outermost;
    const float cx0 = b.getMinX() + inset, cx1 = b.getMaxX() - inset;
    const float cy0 = b.getMinY() + inset, cy1 = b.getMaxY() - inset;
    // One band `width` wide whose outer edge is `out` beyond the button's bounds.
    auto band = [&](float out, float width, Color4B colour) {
        const float outer = radius - (outermost - out);
        const float inner = std::max(0.f, outer - width);
        const float x0 = b.getMinX() - out, x1 = b.getMaxX() + out;
        const float y0 = b.getMinY() - out, y1 = b.getMaxY() + out;
        const Rect sides[4] = {{cx0, y0, cx1 - cx0, outer - inner},
                               {cx0, y1 - (outer - inner), cx1 - cx0, outer - inner},
                               {x0, cy0, outer - inner, cy1 - cy0},
                               {x1 - (outer - inner), cy0, outer - inner, cy1 - cy0}};
        for (const Rect& side : sides) addQuad(list, world, side, colour, 0, QuadUV{}, state.clip);
        const Vec2 centres[4] = {{cx1, cy1}, {cx0, cy1}, {cx0, cy0}, {cx1, cy0}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int step = 0; step < kCornerSteps; ++step) {
                // Corner n starts at n quarter turns, which is why the centres run top right, top
                // left, bottom left, bottom right. Each step ends at the angle where the next
                // begins, leaving no gap in the curve.
                const float a0 = (corner + static_cast<float>(step) / kCornerSteps) * kQuarter;
                const float a1 = (corner + static_cast<float>(step + 1) / kCornerSteps) * kQuarter;
                const Vec2 c = centres[corner];
                const Vec2 points[4] = {{c.x + inner * std::cos(a0), c.y + inner * std::sin(a0)},
                                        {c.x + outer * std::cos(a0), c.y + outer * std::sin(a0)},
                                        {c.x + outer * std::cos(a1), c.y + outer * std::sin(a1)},
                                        {c.x + inner * std::cos(a1), c.y + inner * std::sin(a1)}};
                DrawVertex v[4];
                for (int i = 0; i < 4; ++i) {
                    const Vec2 w = world.apply(points[i]);
                    v[i] = {w.x, w.y, 0, 0, colour};
                }
                list.addQuad(0, v, state.clip);
            }
        }
    };
    // Dark goes first and gold over its middle: dark covers 4 to 13 beyond the bounds and gold 6
    // to 11, leaving a dark edge of 2 on both sides.
    band(outermost, kBand + 2 * kEdge, kDark);
    band(kGap + kBand, kBand, kGold);
}

}  // namespace engine
