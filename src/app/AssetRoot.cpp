/*
 * Picks the asset folder by taking an environment override unchecked, or else probing the
 * candidates in order.
 */
#include "app/AssetRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quill {

std::string findAssetRoot(const std::vector<std::string>& candidates) {
    if (const char* root = std::getenv("QUILL_ASSET_ROOT"); root && *root) return root;
    // With `ec`, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    for (const std::string& candidate : candidates)
        if (!candidate.empty() && std::filesystem::is_directory(candidate, ec))
            return std::filesystem::path(candidate).lexically_normal().string();
    return candidates.empty() ? std::string() : candidates.back();
}

}  // namespace quill
