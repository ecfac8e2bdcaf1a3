#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace quill {

/// Calls `onBack` when the device back key (Escape on the desktop) is released, for as long as
/// `node` lives and listens: the listener goes with the node. A node that must hear the key
/// while its screen is paused is a child the pause leaves alone.
void onBackKey(engine::Node* node, std::function<void()> onBack);

}  // namespace quill
