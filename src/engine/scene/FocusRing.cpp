#include "engine/scene/FocusRing.h"

#include <algorithm>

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

bool insideScrollView(const Node& node) {
    for (const Node* p = node.getParent(); p; p = p->getParent())
        if (dynamic_cast<const ScrollView*>(p)) return true;
    return false;
}

void walk(Node& node, Node* scope, Walk& w) {
    if (!node.isVisible()) return;
    if (node.getKeyScope() != KeyScope::kNone) {
        scope = &node;
        // Drawn later means drawn over: the last scope met is the top-most.
        w.reach.scope = scope;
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
            if (!w.visible.containsPoint(centre) && !insideScrollView(*item)) continue;
            w.reach.items.push_back(item);
            w.scopes.push_back(scope);
        }
    }
    for (const auto& child : node.getChildren()) walk(*child, scope, w);
}

}  // namespace

RefPtr<FocusRing> FocusRing::create() {
    return RefPtr<FocusRing>(new FocusRing);
}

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
    // Four bands round the button: the dark edge first, the gold over it, inset by the edge.
    auto frame = [&](float out, float width, Color4B colour) {
        const float x0 = b.getMinX() - out, y0 = b.getMinY() - out;
        const float w = b.size.width + 2 * out, h = b.size.height + 2 * out;
        const Rect bands[4] = {{x0, y0, w, width},
                               {x0, y0 + h - width, w, width},
                               {x0, y0 + width, width, h - 2 * width},
                               {x0 + w - width, y0 + width, width, h - 2 * width}};
        for (const Rect& band : bands) addQuad(list, world, band, colour, 0, QuadUV{}, state.clip);
    };
    frame(kGap + kBand + kEdge, kBand + 2 * kEdge, kDark);
    frame(kGap + kBand, kBand, kGold);
}

}  // namespace engine
