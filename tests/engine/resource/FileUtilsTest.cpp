#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "engine/resource/FileUtils.h"
#include "engine/testing/ScopedFileUtils.h"

namespace engine {
namespace {

using testing_io::TempDir;

// The singleton is shared across tests: each test gets the temporary folder as its root and
// has everything it changes put back.
class FileUtilsTest : public ::testing::Test {
protected:
    TempDir dir_;
    // Must follow dir_, whose path it uses. Members are destroyed in reverse order, so the
    // settings are put back while the folder object still exists.
    engine::testing::ScopedFileUtils files_{dir_.path(), {"sd", "sounds"}};
    FileUtils* fu_ = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, ARelativeRootGivesPathsThatCanBeReadBack) {
    dir_.write("sd/bg.png", "pixels");
    const std::filesystem::path cwd = std::filesystem::current_path();
    // From the parent folder, the temporary folder's bare name is a valid relative root.
    std::filesystem::current_path(std::filesystem::path(dir_.path()).parent_path());
    fu_->setResourceRoot(std::filesystem::path(dir_.path()).filename().string());
    std::filesystem::current_path(cwd);  // the root was fixed when it was set
    const std::string found = fu_->fullPathForFilename("bg.png");
    EXPECT_TRUE(std::filesystem::path(found).is_absolute()) << found;
    // A found path is itself a valid name to read, as the texture cache reads it.
    EXPECT_EQ(fu_->getStringFromFile(found), "pixels");
}

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWinsThenTheRoot) {
    // The two copies differ in content, so reading the name shows which folder won.
    dir_.write("sd/both.png", "sd");
    dir_.write("sounds/both.png", "sounds");
    dir_.write("sounds/tap.wav", "tap");
    dir_.write("root.txt", "root");
    dir_.write("sd/sub/deep.plist", "deep");

    struct Case {
        const char* name;
        const char* expected;  // relative to the resource root, "" for no match
    } cases[] = {
        {"both.png", "sd/both.png"},
        {"tap.wav", "sounds/tap.wav"},
        {"root.txt", "root.txt"},
        {"sub/deep.plist", "sd/sub/deep.plist"},
        {"missing.png", ""},
        {"", ""},
        {"sd", ""},  // a directory is not a file
    };
    for (const auto& c : cases) {
        // An expected "" stays empty here; joined to the root it would become a path and no longer
        // mean "no match".
        const std::string want = *c.expected ? dir_.file(c.expected) : "";
        EXPECT_EQ(fu_->fullPathForFilename(c.name), want) << c.name;
        EXPECT_EQ(fu_->isFileExist(c.name), *c.expected != 0) << c.name;
    }
    EXPECT_EQ(fu_->getStringFromFile("both.png"), "sd");

    // The same two folders in reverse order: the other copy must win now, so an earlier lookup may
    // not decide the result.
    fu_->setSearchPaths({"sounds", "sd"});
    EXPECT_EQ(fu_->getStringFromFile("both.png"), "sounds");
    fu_->addSearchPath(dir_.file("extra"));  // absolute entries are not put under the root
    // Written only after its folder became a search path, which shows that the folder need not
    // exist when it is added.
    dir_.write("extra/only.txt", "extra");
    EXPECT_EQ(fu_->getStringFromFile("only.txt"), "extra");
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsGiven) {
    // A second folder outside the root, so no search path can supply the file by chance.
    TempDir elsewhere;
    const std::string abs = elsewhere.write("a.txt", "abc");
    EXPECT_EQ(fu_->fullPathForFilename(abs), abs);
    EXPECT_EQ(fu_->getDataFromFile(abs), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(fu_->fullPathForFilename(elsewhere.file("nope.txt")), "");
    // A failed read gives empty data, which by itself looks the same as an empty file.
    EXPECT_TRUE(fu_->getDataFromFile(elsewhere.file("nope.txt")).empty());
    EXPECT_EQ(fu_->getStringFromFile("nope.txt"), "");
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedOnDemandAndEndsInSlash) {
    const std::string nested = dir_.file("a/b/c");
    fu_->setWritablePath(nested);
    // Setting the path creates nothing; asking for it makes the folder with its missing parents
    // and adds the slash.
    EXPECT_FALSE(std::filesystem::exists(nested));
    EXPECT_EQ(fu_->getWritablePath(), nested + "/");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST_F(FileUtilsTest, DefaultWritableDirectoryFollowsAnAbsoluteXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", dir_.file("xdg").c_str(), 1);
    EXPECT_EQ(fu_->getWritablePath(), dir_.file("xdg/quillmoor/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("xdg/quillmoor")));

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir_.file("home").c_str(), 1);
    EXPECT_EQ(fu_->getWritablePath(), dir_.file("home/.local/share/quillmoor/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("home/.local/share/quillmoor")));
    // A relative one is ignored, as the XDG rules say: it would move with the working folder.
    setenv("XDG_DATA_HOME", "relative/xdg", 1);
    EXPECT_EQ(fu_->getWritablePath(), dir_.file("home/.local/share/quillmoor/"));
    EXPECT_FALSE(std::filesystem::exists("relative"));

    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace engine
