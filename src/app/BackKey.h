#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace quill {

/// Calls `onBack` when the device back key (Escape on the desktop) is released, for as long as
/// `node` lives and listens: the listener goes with the node. A node that must hear the key
/// while its screen is paused is a child the pause leaves alone.
void onBackKey(engine::Node* node, std::function<void()> onBack);

/// What the back key posts for the screens that take it as a notification.
inline constexpr const char* kBackNotification = "BACK";

/// Whether the key plays the back sound before it posts.
enum class BackSound { kPlay, kSilent };

/// The back key as most screens take it: released, it plays the back sound (unless kSilent)
/// and posts kBackNotification, and the screen's observer of that calls `backButtonPressed`.
/// The observer belongs to `screen` and goes with it; the key listens on `listener`, the
/// screen itself unless given a child a pause leaves alone.
///
///     quill::onBackButton(this, [this] { backButtonPressed(); });
void onBackButton(engine::Node* screen, std::function<void()> backButtonPressed,
                  BackSound sound = BackSound::kPlay, engine::Node* listener = nullptr);

}  // namespace quill
