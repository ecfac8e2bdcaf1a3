#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

/// The rim of a single-use powerup's button while it is offered: a band over the button's gold
/// ring, lit in the node's colour for the share of the offer window left and dark for the part
/// spent, which grows clockwise from the top as a clock hand sweeps. Untextured quads, so it
/// needs no art of its own. Anchored at its centre.
///
///     auto ring = KXOfferRing::create(36.5f, 42);
///     ring->setPosition(button centre);
///     ring->drain(10);   // full now, empty in ten seconds (held while the ring is paused)
class KXOfferRing : public engine::Node {
public:
    /// Radii in points; the content size is the outer circle's square.
    static engine::RefPtr<KXOfferRing> create(float innerRadius, float outerRadius);

    /// The share of the ring still lit, clamped to 0..1.
    void setShare(float share);
    float getShare() const { return share_; }
    /// Runs the share from full to empty over `seconds` on the ring's own clock.
    void drain(float seconds);

    void setTrackColor(const engine::Color4B& color) { track_ = color; }
    const engine::Color4B& getTrackColor() const { return track_; }

    void draw(engine::DrawList& list, const engine::AffineTransform& world,
              const engine::DrawState& state) override;

    static constexpr int kDrainTag = 7301;

protected:
    KXOfferRing(float innerRadius, float outerRadius);

private:
    float inner_;
    float outer_;
    float share_ = 1;
    engine::Color4B track_{70, 58, 52, 255};
};
