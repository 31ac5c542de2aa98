// An engine run-time set up as start-up leaves it (pools, regions, the thread manager),
// on a tick the test drives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace rt_testing {

// The virtual tick the porting layer reads during a test.
extern uint32_t g_tick;
inline void Advance(uint32_t ms) { g_tick += ms; }

class EngineRuntime : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace rt_testing
