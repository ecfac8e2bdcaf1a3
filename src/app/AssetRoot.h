#pragma once

#include <string>

namespace quill {

/// Where the asset pack is: $QUILL_ASSET_ROOT when set and not empty, else `buildTreeAssets`
/// when that folder exists (a program run from the build tree), else `installedAssets`.
std::string findAssetRoot(const std::string& buildTreeAssets, const std::string& installedAssets);

}  // namespace quill
