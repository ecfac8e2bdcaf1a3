/*
 * Holds a fade's fixed end opacity and the start opacity read from the node when the fade begins.
 * FadeIn and FadeOut reuse it with ends of 255 and 0.
 */
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"

namespace engine {

/// Changes the opacity to `opacity` (0-255) over `duration`. Not reversible.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);

    // Copies only the settings; the clone reads its own starting opacity.
    RefPtr<Action> clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    std::uint8_t to_;
    std::uint8_t from_ = 255;
};

}  // namespace engine
