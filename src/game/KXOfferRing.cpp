#include "game/KXOfferRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/ActionInterval.h"
#include "engine/scene/DrawState.h"

namespace {

// Segments of a whole circle: short enough that the band's edges read as round at a button's
// size.
constexpr int kSegments = 96;
constexpr float kFringe = 1.0f;

/// Runs a ring's share from 1 to 0.
class Drain : public engine::ActionInterval {
public:
    static engine::RefPtr<Drain> create(float seconds) {
        return engine::RefPtr<Drain>(new Drain(seconds));
    }
    engine::RefPtr<engine::Action> clone() const override { return create(duration_); }
    void update(float t) override {
        if (auto* ring = dynamic_cast<KXOfferRing*>(target_)) ring->setShare(1 - t);
    }

private:
    explicit Drain(float seconds) : engine::ActionInterval(seconds) {}
};

}  // namespace

engine::RefPtr<KXOfferRing> KXOfferRing::create(float innerRadius, float outerRadius) {
    return engine::RefPtr<KXOfferRing>(new KXOfferRing(innerRadius, outerRadius));
}

KXOfferRing::KXOfferRing(float innerRadius, float outerRadius)
    : inner_(std::max(0.0f, innerRadius)), outer_(std::max(innerRadius, outerRadius)) {
    setContentSize({2 * outer_, 2 * outer_});
    setAnchorPoint({0.5f, 0.5f});
}

void KXOfferRing::setShare(float share) {
    share_ = std::clamp(share, 0.0f, 1.0f);
}

void KXOfferRing::drain(float seconds) {
    stopActionByTag(kDrainTag);
    setShare(1);
    auto drain = Drain::create(seconds);
    drain->setTag(kDrainTag);
    runAction(drain);
}

void KXOfferRing::draw(engine::DrawList& list, const engine::AffineTransform& world,
                       const engine::DrawState& state) {
    if (state.opacity == 0 || outer_ <= inner_) return;
    const engine::Vec2 centre{outer_, outer_};
    // Angles clockwise from the top, in turns: the spent part first, then the part left.
    auto point = [&](float turns, float radius) {
        const float a = turns * 2 * std::numbers::pi_v<float>;
        return world.apply({centre.x + radius * std::sin(a), centre.y + radius * std::cos(a)});
    };
    auto quads = [&](float from, float to, float r0, float r1, engine::Color4B color) {
        const int steps = std::max(1, static_cast<int>(std::ceil((to - from) * kSegments)));
        for (int i = 0; i < steps; ++i) {
            const float a0 = from + (to - from) * static_cast<float>(i) / steps;
            const float a1 = from + (to - from) * static_cast<float>(i + 1) / steps;
            const engine::Vec2 corners[4] = {point(a0, r0), point(a0, r1), point(a1, r1),
                                             point(a1, r0)};
            engine::DrawVertex v[4];
            for (int c = 0; c < 4; ++c) v[c] = {corners[c].x, corners[c].y, 0, 0, color};
            list.addQuad(0, v, state.clip);
        }
    };
    // A point-wide half-strength fringe outside either edge, so the round edges do not look
    // stepped while the band itself still hides what is under it.
    auto band = [&](float from, float to, engine::Color4B color) {
        if (to <= from || color.a == 0) return;
        engine::Color4B fringe = color;
        fringe.a = static_cast<std::uint8_t>(color.a / 2);
        quads(from, to, inner_ - kFringe, inner_, fringe);
        quads(from, to, inner_, outer_, color);
        quads(from, to, outer_, outer_ + kFringe, fringe);
    };
    const auto trackAlpha = static_cast<std::uint8_t>(track_.a * state.opacity / 255);
    band(0, 1 - share_, {track_.r, track_.g, track_.b, trackAlpha});
    band(1 - share_, 1, state.vertexColor());
}
