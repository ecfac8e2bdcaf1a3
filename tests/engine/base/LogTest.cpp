/*
 * Logs a plain and a verbose line with verbosity off, then on, and captures stderr to compare what
 * is shown with what is kept.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

TEST(Log, VerboseLinesAreKeptButShownOnlyWhenAskedFor) {
    logbuffer::clear();
    for (const bool verbose : {false, true}) {
        logbuffer::setVerbose(verbose);
        testing::internal::CaptureStderr();
        log("a problem");
        logVerbose("a detail");
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("a problem"), std::string::npos);
        EXPECT_EQ(shown.find("a detail") != std::string::npos, verbose);
    }
    logbuffer::setVerbose(false);
    // Two passes of two lines each, the hidden detail included.
    EXPECT_EQ(logbuffer::lines().size(), 4u);
}

}  // namespace
}  // namespace engine
