#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AssetRoot.h"

namespace {

namespace fs = std::filesystem;

/// Restores QUILL_ASSET_ROOT (the test runner sets it) when the test ends, and gives the test a
/// scratch folder in which an installed game's share folder, a build tree's pack and the
/// configured install folder can each exist or not.
class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("QUILL_ASSET_ROOT")) saved_ = v;
        std::string pattern = (fs::temp_directory_path() / "quill-asset-root-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (saved_)
            setenv("QUILL_ASSET_ROOT", saved_->c_str(), 1);
        else
            unsetenv("QUILL_ASSET_ROOT");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    /// `name` under the scratch folder, made as a folder when `exists`.
    std::string folder(const std::string& name, bool exists) const {
        const fs::path path = dir_ / name;
        if (exists) fs::create_directories(path);
        return path.string();
    }

    std::optional<std::string> saved_;
    fs::path dir_;
};

TEST_F(AssetRootTest, EnvironmentThenOwnShareFolderThenBuildTreeThenConfiguredFolder) {
    struct Case {
        const char* env;  // null: unset
        bool share, buildTree, configured;
        const char* expected;  // "share", "build", "configured", or the variable's value
    };
    const Case cases[] = {
        {"/opt/pack", true, true, true, "/opt/pack"},
        {"", true, true, true, "share"},
        {nullptr, true, true, true, "share"},
        {nullptr, true, false, false, "share"},
        {nullptr, false, true, true, "build"},
        {nullptr, false, false, true, "configured"},
        // Nothing there: the configured folder, so the missing files' lines say where.
        {nullptr, false, false, false, "configured"},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string at = std::to_string(run++);
        const std::string share = folder(at + "/prefix/share/quillmoor", c.share);
        const std::string build = folder(at + "/build/assets", c.buildTree);
        const std::string configured = folder(at + "/usr/share/quillmoor", c.configured);
        if (c.env)
            setenv("QUILL_ASSET_ROOT", c.env, 1);
        else
            unsetenv("QUILL_ASSET_ROOT");
        const std::string expected = std::string(c.expected) == "share"        ? share
                                     : std::string(c.expected) == "build"      ? build
                                     : std::string(c.expected) == "configured" ? configured
                                                                               : c.expected;
        // The share folder is reached from the program's own folder, as the game passes it.
        folder(at + "/prefix/bin", true);
        const std::string fromBin = (dir_ / at / "prefix/bin/../share/quillmoor").string();
        EXPECT_EQ(quill::findAssetRoot({fromBin, build, configured}), expected) << "case " << at;
    }
}

TEST_F(AssetRootTest, EmptyCandidatesAreSkipped) {
    unsetenv("QUILL_ASSET_ROOT");
    const std::string pack = folder("pack", true);
    EXPECT_EQ(quill::findAssetRoot({"", pack}), pack);
    EXPECT_EQ(quill::findAssetRoot({}), "");
}

}  // namespace
