#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AssetRoot.h"

namespace {

/// Restores QUILL_ASSET_ROOT (the test runner sets it) when the test ends.
class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("QUILL_ASSET_ROOT")) saved_ = v;
    }
    void TearDown() override {
        if (saved_)
            setenv("QUILL_ASSET_ROOT", saved_->c_str(), 1);
        else
            unsetenv("QUILL_ASSET_ROOT");
    }
    std::optional<std::string> saved_;
};

TEST_F(AssetRootTest, EnvironmentThenBuildTreeThenInstalledFolder) {
    const std::string existing = std::filesystem::temp_directory_path().string();
    const std::string missing = existing + "/quill-no-such-assets";
    struct Case {
        const char* env;  // null: unset
        std::string buildTree;
        std::string expected;
    };
    const Case cases[] = {
        {"/opt/pack", existing, "/opt/pack"},  {"", existing, existing},
        {nullptr, existing, existing},         {nullptr, missing, "/usr/share/quillmoor"},
        {nullptr, "", "/usr/share/quillmoor"},
    };
    for (const auto& c : cases) {
        if (c.env)
            setenv("QUILL_ASSET_ROOT", c.env, 1);
        else
            unsetenv("QUILL_ASSET_ROOT");
        EXPECT_EQ(quill::findAssetRoot(c.buildTree, "/usr/share/quillmoor"), c.expected)
            << (c.env ? c.env : "(unset)") << " / " << c.buildTree;
    }
}

}  // namespace
