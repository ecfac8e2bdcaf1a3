#pragma once

#include <string>

namespace quill {

/// The sandbox host's folder when none is given: state, not the player's data, so it lives
/// under the XDG state home, `$XDG_STATE_HOME/quillmoor-sandbox`, else
/// `~/.local/state/quillmoor-sandbox` (`./quillmoor-sandbox` without a home); a relative XDG
/// variable counts as unset, as the XDG Base Directory rules say. Earlier versions
/// kept it beside the game's data (`$XDG_DATA_HOME/quillmoor-sandbox`, else
/// `~/.local/share/quillmoor-sandbox`); while the new folder does not exist, an old one is moved
/// there (one log line), or used where it is when it cannot be moved, so the friends, orders
/// and cloud copy of progress it holds are never lost. Nothing is created here: the host makes
/// its folder when it first writes to it.
///
///     auto host = std::make_unique<KXSandboxHost>(quill::defaultSandboxHostDir());
std::string defaultSandboxHostDir();

}  // namespace quill
