// Runs a test body inside the simulated phone (a child process with the phone's RAM mapped
// at its physical addresses), where the flash layer's memory pool lives. Expectations that
// fail inside count in the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "hw/phone.h"

inline vorn::hw::RunResult RunInPhone(const std::function<void()>& body)
{
    vorn::hw::Phone phone;
    return phone.run({}, [&](vorn::hw::Board& board) {
        body();
        std::fflush(stdout);
        board.end_run(vorn::hw::RunEnd::Returned,
                      ::testing::Test::HasFailure() ? "an expectation failed in the phone" : "");
    });
}

inline void RunCheckedInPhone(const std::function<void()>& body)
{
    vorn::hw::RunResult result = RunInPhone(body);
    EXPECT_EQ(result.end, vorn::hw::RunEnd::Returned) << result.detail;
    EXPECT_EQ(result.detail, "");
}
