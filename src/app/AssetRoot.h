#pragma once

#include <string>
#include <vector>

namespace quill {

/// Where the asset pack is: $QUILL_ASSET_ROOT when set and not empty, else the first of
/// `candidates` that is a folder, else the last candidate (so the lines about missing files
/// name a place the pack was looked for). The game passes its own share folder
/// (`<exe>/../share/quillmoor`, which moves with an installed game), then the build tree's pack,
/// then the folder the build was configured to install to.
///
///     setResourceRoot(findAssetRoot({exeDir + "/../share/quillmoor", buildTree, installed}));
std::string findAssetRoot(const std::vector<std::string>& candidates);

}  // namespace quill
