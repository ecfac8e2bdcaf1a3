/*
 * Checks that ScopedFileUtils restores the shared FileUtils when it goes out of scope, with one
 * scope nested in another. Settings are copied before either scope opens, then compared after the
 * inner one ends and again after the outer one does.
 */
#include <gtest/gtest.h>

#include "engine/resource/FileUtils.h"
#include "engine/testing/ScopedFileUtils.h"

namespace {

using engine::FileUtils;
using engine::testing::ScopedFileUtils;

TEST(ScopedFileUtils, PutsBackExactlyWhatWasHeld) {
    auto* files = FileUtils::getInstance();
    const FileUtils::Settings before = files->getSettings();
    {
        ScopedFileUtils outer("/tmp", {"sd"});
        EXPECT_EQ(files->getResourceRoot(), "/tmp");
        {
            // Built without arguments, then changed through the arrow, which reaches the same
            // settings that `files` reads.
            ScopedFileUtils inner;
            inner->setSearchPaths({"sounds"});
            inner->setWritablePath("/tmp/quill-scoped");
            inner->setResourceRoot(".");  // made absolute as it is set
        }
        EXPECT_EQ(files->getResourceRoot(), "/tmp");
        EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{"sd"});
        // The outer scope never set a writable path, so the original is what must return here.
        EXPECT_EQ(files->getSettings().writablePath, before.writablePath);
    }
    const FileUtils::Settings after = files->getSettings();
    // As held, not as resolved: a default writable directory stays the default.
    EXPECT_EQ(after.resourceRoot, before.resourceRoot);
    EXPECT_EQ(after.searchPaths, before.searchPaths);
    EXPECT_EQ(after.writablePath, before.writablePath);
}

}  // namespace
