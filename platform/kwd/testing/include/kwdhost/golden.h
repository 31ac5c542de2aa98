#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kwdhost {

// Compares a PNG with a golden PNG: equal when at most `maxOffShare` of the pixels differ by
// more than `tolerance` in some channel (and the sizes match). On a difference it writes a
// diff image (differing pixels red over a faded copy) beside the actual file and names both.
// With KWD_UPDATE_GOLDENS=1 in the environment it replaces the golden instead: goldens
// change only on request.
testing::AssertionResult MatchesGolden(const std::string& actualPng, const std::string& goldenPng,
                                       double maxOffShare = 0.005, int tolerance = 16);

}  // namespace kwdhost
