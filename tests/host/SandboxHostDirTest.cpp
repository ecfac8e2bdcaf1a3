/*
 * Checks which folder defaultSandboxHostDir picks from the environment and when it moves an older
 * folder to the new place. The fixture redirects the home variables into a scratch folder, so each
 * test can set variables, lay out files, make the call and then look at the returned path, the
 * files and the log. Environment and working folder belong to the whole process, which is why both
 * are put back after use.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/testing/Harness.h"
#include "host/SandboxHostDir.h"

namespace {

namespace fs = std::filesystem;

/// Runs with HOME and the XDG homes pointed into a scratch folder, and puts them back after.
class SandboxHostDirTest : public ::testing::Test {
protected:
    // SetUp and TearDown both walk this list, so a variable that a test changes has to be in it or
    // the change leaks into later tests.
    static constexpr const char* kVariables[] = {"HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"};

    void SetUp() override {
        // Saving comes before the assertion because TearDown runs even when SetUp fails, and it
        // unsets whatever has no saved value.
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
        // An empty scratch path would make dir_ empty and the paths built from it relative to the
        // working folder; a failure here keeps the test body from running.
        ASSERT_FALSE(scratch_.path().empty());
        // Only the variable is set; the home folder itself does not exist until something creates
        // it.
        setenv("HOME", (dir_ / "home").c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // An empty optional means the variable was not set before, which is restored by unsetting
        // it, not by giving it an empty value.
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }
    // Creates missing parent folders too. The temporary stream closes at the end of its statement,
    // so the text is in the file when this returns.
    void writeState(const std::string& folder, const std::string& text) const {
        fs::create_directories(folder);
        std::ofstream(fs::path(folder) / "sandbox-state.txt") << text;
    }
    // Gives an empty string when the file cannot be opened, so a missing file and an empty one
    // look alike here.
    static std::string readState(const std::string& folder) {
        std::ifstream in(fs::path(folder) / "sandbox-state.txt");
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    engine::testing::Harness harness_;  // records the log
    std::optional<std::string> saved_[std::size(kVariables)];
    engine::testing_io::TempDir scratch_;
    // Built from scratch_, so it has to be declared after it: members are initialised in order of
    // declaration.
    const fs::path dir_{scratch_.path()};
};

TEST_F(SandboxHostDirTest, LivesUnderTheStateHomeAndIsNotMadeUntilTheHostWrites) {
    EXPECT_EQ(quill::defaultSandboxHostDir(), path("home/.local/state/quillmoor-sandbox"));
    setenv("XDG_STATE_HOME", path("state").c_str(), 1);
    EXPECT_EQ(quill::defaultSandboxHostDir(), path("state/quillmoor-sandbox"));
    // An empty variable counts as unset, as the XDG rules say.
    setenv("XDG_STATE_HOME", "", 1);
    EXPECT_EQ(quill::defaultSandboxHostDir(), path("home/.local/state/quillmoor-sandbox"));
    // Asking for the path must leave the disk alone; neither candidate folder may appear.
    EXPECT_FALSE(fs::exists(path("home/.local/state/quillmoor-sandbox")));
    EXPECT_FALSE(fs::exists(path("state")));

    unsetenv("HOME");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(quill::defaultSandboxHostDir(), "./quillmoor-sandbox");
}

TEST_F(SandboxHostDirTest, RelativeXdgHomesAreIgnored) {
    // Relative to the working folder, they would name another folder from each one.
    const fs::path cwd = fs::current_path();
    // From inside dir_ the relative data home does lead to the folder written below. That it stays
    // unmoved therefore shows the value was ignored, not that nothing was found.
    fs::current_path(dir_);
    setenv("XDG_STATE_HOME", "state", 1);
    setenv("XDG_DATA_HOME", "data", 1);
    writeState("data/quillmoor-sandbox", "quillmoor-sandbox 1\n");
    const std::string chosen = quill::defaultSandboxHostDir();
    // Restored before the checks, which use only full paths.
    fs::current_path(cwd);

    EXPECT_EQ(chosen, path("home/.local/state/quillmoor-sandbox"));
    EXPECT_EQ(readState(path("data/quillmoor-sandbox")), "quillmoor-sandbox 1\n");  // not moved
    EXPECT_FALSE(fs::exists(path("state")));
}

TEST_F(SandboxHostDirTest, AnOldFolderBesideTheDataMovesOnceWithWhatItHolds) {
    struct Case {
        const char* name;
        bool dataHomeSet;  // the old folder under $XDG_DATA_HOME, else ~/.local/share
    };
    for (const Case c : {Case{"xdg data home", true}, Case{"home", false}}) {
        SCOPED_TRACE(c.name);
        if (c.dataHomeSet)
            setenv("XDG_DATA_HOME", path("data").c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        const std::string old = c.dataHomeSet ? path("data/quillmoor-sandbox")
                                              : path("home/.local/share/quillmoor-sandbox");
        const std::string moved = path("home/.local/state/quillmoor-sandbox");
        // The first round leaves its moved folder here, and an existing new folder would stop the
        // second round's move.
        fs::remove_all(moved);
        writeState(old, "quillmoor-sandbox 1\norder\t41\n");
        engine::logbuffer::clear();

        EXPECT_EQ(quill::defaultSandboxHostDir(), moved);
        EXPECT_EQ(readState(moved), "quillmoor-sandbox 1\norder\t41\n");
        EXPECT_FALSE(fs::exists(old));
        EXPECT_TRUE(harness_.logContains("moved the sandbox folder from " + old + " to " + moved));

        // The next start finds the new folder and leaves a newer old one alone.
        writeState(old, "quillmoor-sandbox 1\norder\t1\n");
        // Drops the message about the move, so the empty log below shows that the second call
        // reported nothing. Orders 41 and 1 tell the two files apart.
        engine::logbuffer::clear();
        EXPECT_EQ(quill::defaultSandboxHostDir(), moved);
        EXPECT_EQ(readState(moved), "quillmoor-sandbox 1\norder\t41\n");
        EXPECT_EQ(readState(old), "quillmoor-sandbox 1\norder\t1\n");
        EXPECT_TRUE(harness_.logLines().empty());
        fs::remove_all(old);
    }
}

TEST_F(SandboxHostDirTest, AnOldFolderThatCannotMoveIsUsedWhereItIs) {
    setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    // The state home is a file, so nothing can be made under it.
    setenv("XDG_STATE_HOME", path("state-file").c_str(), 1);
    std::ofstream(path("state-file")) << "not a folder";
    writeState(path("data/quillmoor-sandbox"), "quillmoor-sandbox 1\n");

    // The old folder still holds the state, so its path is returned instead of a new one that
    // cannot be created.
    EXPECT_EQ(quill::defaultSandboxHostDir(), path("data/quillmoor-sandbox"));
    EXPECT_EQ(readState(path("data/quillmoor-sandbox")), "quillmoor-sandbox 1\n");
    EXPECT_TRUE(
        harness_.logContains("keeping the sandbox folder at " + path("data/quillmoor-sandbox")));
}

}  // namespace
