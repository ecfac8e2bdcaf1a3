#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a parameterised case after its `what` text, so a failing ctest entry reads as the
// behaviour it checks ("Case3" says nothing).
template <typename Param>
std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    std::string out;
    bool upper = true;
    for (const char ch : std::string(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}
