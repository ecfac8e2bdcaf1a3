/*
 * Picks one folder path and may rename an existing folder on the way: the state path wins as soon
 * as it exists, and the older data path is looked for on disk only while it does not. File system
 * errors come back in one error_code instead of exceptions, so a failed move ends in a log line
 * and the old path.
 */
#include "host/SandboxHostDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace quill {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "quillmoor-sandbox";

/// `$variable/quillmoor-sandbox` (an absolute $variable), else `~/fallback/quillmoor-sandbox`;
/// empty without either.
fs::path underXdg(const char* variable, const char* fallback) {
    if (const std::string xdg = engine::FileUtils::xdgHome(variable); !xdg.empty())
        return fs::path(xdg) / kFolderName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / fallback / kFolderName;
    return {};
}

}  // namespace

std::string defaultSandboxHostDir() {
    const fs::path current = underXdg("XDG_STATE_HOME", ".local/state");
    if (current.empty()) return (fs::path(".") / kFolderName).string();
    const fs::path old = underXdg("XDG_DATA_HOME", ".local/share");
    std::error_code ec;
    if (fs::exists(current, ec) || old.empty() || !fs::is_directory(old, ec))
        return current.string();

    // A rename needs the target's parent to exist. Only the parent is made here: creating
    // `current` itself would make the next run take it as already in use and pass over the old
    // folder.
    fs::create_directories(current.parent_path(), ec);
    if (!ec) fs::rename(old, current, ec);
    if (ec) {
        // Another file system, say: the old folder keeps serving, whole, where it is.
        engine::log("KXSandboxHost: keeping the sandbox folder at %s (cannot move it to %s: %s)",
                    old.c_str(), current.c_str(), ec.message().c_str());
        return old.string();
    }
    engine::log("KXSandboxHost: moved the sandbox folder from %s to %s", old.c_str(),
                current.c_str());
    return current.string();
}

}  // namespace quill
