#include <gtest/gtest.h>

#include "JniFixture.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns the environment; its SetUp starts the VM only when tests run.
    ::testing::AddGlobalTestEnvironment(new quill::testing::JavaVmEnvironment);
    return RUN_ALL_TESTS();
}
