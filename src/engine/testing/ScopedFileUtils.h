#pragma once

#include <string>
#include <vector>

#include "engine/resource/FileUtils.h"

namespace engine::testing {

/// Puts FileUtils back as it found it (resource root, search paths, writable directory) when
/// the scope ends, so a test may point it anywhere and the next test starts from the same place:
///
///     engine::testing::ScopedFileUtils files(dir, {"sd", "sounds"});  // root and search paths
///     files->setWritablePath(dir + "/data");                          // undone as well
///
/// Header only: the io tests use it without the harness library.
class ScopedFileUtils {
public:
    ScopedFileUtils() : saved_(FileUtils::getInstance()->getSettings()) {}
    ScopedFileUtils(const std::string& resourceRoot, const std::vector<std::string>& searchPaths)
        : ScopedFileUtils() {
        FileUtils::getInstance()->setResourceRoot(resourceRoot);
        FileUtils::getInstance()->setSearchPaths(searchPaths);
    }
    ~ScopedFileUtils() { FileUtils::getInstance()->restoreSettings(saved_); }
    ScopedFileUtils(const ScopedFileUtils&) = delete;
    ScopedFileUtils& operator=(const ScopedFileUtils&) = delete;

    FileUtils* operator->() const { return FileUtils::getInstance(); }

private:
    FileUtils::Settings saved_;
};

}  // namespace engine::testing
