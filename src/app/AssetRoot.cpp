#include "app/AssetRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quill {

std::string findAssetRoot(const std::string& buildTreeAssets, const std::string& installedAssets) {
    if (const char* root = std::getenv("QUILL_ASSET_ROOT"); root && *root) return root;
    std::error_code ec;
    if (!buildTreeAssets.empty() && std::filesystem::is_directory(buildTreeAssets, ec))
        return std::filesystem::path(buildTreeAssets).lexically_normal().string();
    return installedAssets;
}

}  // namespace quill
