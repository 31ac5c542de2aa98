// A board fresh from reset with the system-controller driver's globals as at load time,
// and what the driver printed since.
#pragma once

#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"
#include "hw/models/syscon.h"

#include <gtest/gtest.h>

#include <string>

class SysconTest : public ::testing::Test {
protected:
    using Syscon = vorn::hw::Syscon;

    SysconTest()
    {
        Err_SysCon = 0;
        bIsClkONbyDma0 = 0;
        DelayLoopCountTable = DelayLoopCountTable1;
        DelayCurrentLevel = 0;
        g_bUartConnected = 0;
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
    }

    Syscon& model() { return board->get<Syscon>(); }
    uint32_t reg(uint32_t offset) { return model().reg(offset); }
    void set_reg(uint32_t offset, uint32_t value) { reg_write32(SYSCON_BASE + offset, value); }
    uint64_t now() { return board->clock().now_ns(); }

    // Everything printed since the test began (the boot log keeps it in order).
    std::string printed() const
    {
        const auto* start = reinterpret_cast<const char*>(g_BootDebugBuff + BOOT_DEBUG_BUFF_START);
        return std::string(start, g_BootDebugBuffIndex - BOOT_DEBUG_BUFF_START);
    }
    void forget_printed() { g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START; }

    // Simulated time that `iterations` turns of the calibrated empty loop take now.
    uint64_t loop_time(uint32_t iterations)
    {
        const uint64_t before = now();
        cpu_spin_loops(iterations);
        return now() - before;
    }

    template <typename Action>
    uint64_t elapsed(Action&& action)
    {
        const uint64_t before = now();
        action();
        return now() - before;
    }

    vorn::hw::LocalBoard board;
};
