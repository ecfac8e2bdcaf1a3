#include "app/FocusOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quill {

namespace {

engine::Vec2 centreOf(const engine::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

// How far `to` lies from `from` in the arrow's direction, and how far across it; a negative
// distance means it does not lie that way.
struct Offset {
    float along;
    float across;
};

Offset offsetFor(FocusMove move, engine::Vec2 from, engine::Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    switch (move) {
        case FocusMove::kRight:
            return {dx, std::fabs(dy)};
        case FocusMove::kLeft:
            return {-dx, std::fabs(dy)};
        case FocusMove::kUp:
            return {dy, std::fabs(dx)};
        default:
            return {-dy, std::fabs(dx)};
    }
}

// Within this much, centres count as level: a row of buttons a pixel apart is still a row.
constexpr float kLevel = 1;
// Further than any two places on the canvas can be: what being askew costs.
constexpr float kAskew = 100000;

bool canTakeFocus(const engine::MenuItem* item) {
    return item->isEnabled() && item->isVisible();
}

}  // namespace

std::vector<int> readingOrder(const std::vector<engine::Rect>& places) {
    std::vector<int> byTop(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) byTop[i] = static_cast<int>(i);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return places[a].getMidY() > places[b].getMidY() + kLevel;
    });
    std::vector<int> out;
    std::size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        const engine::Rect& first = places[byTop[rowStart]];
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < byTop.size() && places[byTop[rowEnd]].getMidY() >= first.getMinY() &&
               places[byTop[rowEnd]].getMidY() <= first.getMaxY())
            ++rowEnd;
        std::vector<int> row(byTop.begin() + rowStart, byTop.begin() + rowEnd);
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return places[a].getMidX() < places[b].getMidX(); });
        out.insert(out.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return out;
}

int moveFocus(const std::vector<engine::Rect>& places, int from, FocusMove move) {
    if (places.empty()) return -1;
    const auto order = readingOrder(places);
    const auto count = static_cast<long>(order.size());
    const auto at = std::find(order.begin(), order.end(), from);
    const bool fromNone = at == order.end();
    if (move == FocusMove::kNext || move == FocusMove::kPrevious) {
        const int step = move == FocusMove::kNext ? 1 : -1;
        if (fromNone) return step > 0 ? order.front() : order.back();
        const long index = ((at - order.begin()) + step + count) % count;
        return order[static_cast<std::size_t>(index)];
    }
    if (fromNone) return order.front();
    const engine::Vec2 origin = centreOf(places[from]);
    int best = from;
    float bestScore = std::numeric_limits<float>::max();
    for (int i : order) {
        if (i == from) continue;
        const Offset offset = offsetFor(move, origin, centreOf(places[i]));
        if (offset.along < kLevel) continue;
        // A place level with this one (overlapping it across the way) comes before any askew,
        // and askew costs more than straight on, so the arrows keep to rows and columns.
        const bool horizontal = move == FocusMove::kLeft || move == FocusMove::kRight;
        const engine::Rect& a = places[from];
        const engine::Rect& b = places[i];
        const bool level = horizontal ? a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY()
                                      : a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX();
        // Askew, it must lie more that way than across: the end of a row does not jump to a
        // button far above it.
        if (!level && offset.across > offset.along) continue;
        const float score = offset.along + 3 * offset.across + (level ? 0 : kAskew);
        if (score < bestScore) best = i, bestScore = score;
    }
    return best;
}

engine::MenuItem* FocusOrder::step(const engine::MenuItem* from, int direction) const {
    const auto count = static_cast<long>(items_.size());
    if (count == 0) return nullptr;
    const auto found = std::find(items_.begin(), items_.end(), from);
    // From nowhere, forwards starts at the first item and backwards at the last.
    long at = found == items_.end() ? (direction > 0 ? -1 : count) : found - items_.begin();
    for (long tried = 0; tried < count; ++tried) {
        at = (at + direction + count) % count;
        if (canTakeFocus(items_[static_cast<std::size_t>(at)]))
            return items_[static_cast<std::size_t>(at)];
    }
    return nullptr;
}

}  // namespace quill
