#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "CrashVfs.h"
#include "ScreenFixture.h"
#include "engine/resource/FileUtils.h"

/// The screens' kill tests: every run starts from the files in "before", copied to "run", where
/// a child acts until it is killed at one boundary of the file layer (or finishes); the test
/// then reads what the next start finds there.
class KillFixture : public ScreenFixture {
protected:
    using CrashVfs = quill::testing::CrashVfs;

    /// `prepare` writes the starting state into the run folder; it is kept as "before".
    void startFrom(const std::function<void()>& prepare) {
        beforeDir_ = h.writablePath() + "before/";
        runDir_ = h.writablePath() + "run/";
        std::filesystem::create_directories(beforeDir_);
        std::filesystem::create_directories(runDir_);
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        prepare();
        forgetGameSingletons();
        std::filesystem::copy(runDir_, beforeDir_, std::filesystem::copy_options::recursive);
    }

    /// What `read` finds in the run folder's stores, opened afresh as the next start opens them.
    template <typename Read>
    auto afterRestart(Read read) {
        forgetGameSingletons();
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        auto seen = read();
        forgetGameSingletons();
        return seen;
    }

    /// Runs `act` in a child on a fresh copy of "before", killed at boundary `killAt` (0: never).
    CrashVfs::ChildEnd actInChild(CrashVfs::Mode mode, long killAt,
                                  const std::function<void()>& act) {
        forgetGameSingletons();  // no open connection crosses the fork
        std::error_code ec;
        std::filesystem::remove_all(runDir_, ec);
        std::filesystem::copy(beforeDir_, runDir_, std::filesystem::copy_options::recursive, ec);
        if (ec) return {};
        return CrashVfs::runInChild(mode, killAt, [this, &act] {
            engine::FileUtils::getInstance()->setWritablePath(runDir_);
            act();
            forgetGameSingletons();
        });
    }

    std::string beforeDir_, runDir_;
};
