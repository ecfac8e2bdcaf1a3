#pragma once

class KXGameLayer;

namespace level_detail {

/// The level layer that took the shared paragraph last. A replay from the pause popup builds
/// the next level while the old layer still exists; the old one must not release the new
/// level's paragraph when it finally goes.
KXGameLayer*& paragraphOwner();
/// Releases the shared paragraph when `level` still owns it.
void releaseParagraphIfOwner(KXGameLayer* level);

}  // namespace level_detail
