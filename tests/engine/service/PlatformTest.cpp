#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/service/Platform.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(Platform, HeadlessRecordsRequestsInsteadOfShowingThem) {
    ASSERT_TRUE(Platform::isHeadless());  // until a real window opens
    Platform::clearRecord();
    int ended = 0;
    Platform::setEndApplicationHandler([&] { ++ended; });
    Platform::showMessageBox("Error", "Could not connect");
    Platform::openURL("http://example.com/a b?x=1&y=$(rm -rf ~)");
    Platform::endApplication();
    EXPECT_THAT(Platform::getRecord(),
                ElementsAre("message Error|Could not connect",
                            "openURL http://example.com/a b?x=1&y=$(rm -rf ~)", "endApplication"));
    EXPECT_EQ(ended, 1);

    Platform::setEndApplicationHandler(nullptr);
    Platform::endApplication();  // no handler: recorded, nothing else
    EXPECT_EQ(Platform::getRecord().size(), 4u);
    Platform::clearRecord();
    EXPECT_TRUE(Platform::getRecord().empty());
}

}  // namespace
}  // namespace engine
