#pragma once

#include "engine/backend/InputEvent.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

/// Input queued to arrive in one frame, as a quick double tap, or a tap and the back key, can
/// come before the scene the first asked for swaps in. Queue, then step.
namespace one_frame {

inline void push(engine::testing::Harness& h, engine::InputEvent::Type type, engine::Vec2 at = {},
                 int keyCode = 0) {
    engine::InputEvent e;
    e.type = type;
    e.point = h.director()->convertToWindow(at);
    e.keyCode = keyCode;
    h.window().pushEvent(e);
}

/// A tap on the centre of `node` (world space).
inline void tap(engine::testing::Harness& h, const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 at = node->convertToWorldSpace({s.width / 2, s.height / 2});
    push(h, engine::InputEvent::Type::TouchBegan, at);
    push(h, engine::InputEvent::Type::TouchEnded, at);
}

inline void backKey(engine::testing::Harness& h) {
    push(h, engine::InputEvent::Type::KeyPressed, {}, engine::kKeyCodeBack);
    push(h, engine::InputEvent::Type::KeyReleased, {}, engine::kKeyCodeBack);
}

}  // namespace one_frame
