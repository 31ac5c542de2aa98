// Calibrated busy-wait delays: the boot loader's only time base. Despite the name no
// timer is used: each microsecond is an empty loop counted to the calibrated number of
// iterations for the ARM clock.
#pragma once

#include <cstdint>

struct DelayTable {
    uint32_t ArmClock_kHz;
    uint32_t DelayLoopCount;  // empty-loop iterations per microsecond at that clock
};

constexpr uint32_t NUM_DELAY_LEVEL_SET = 8;

extern const DelayTable DelayLoopCountTable1[NUM_DELAY_LEVEL_SET];
extern const DelayTable DelayLoopCountTable2[NUM_DELAY_LEVEL_SET];
// The table in use (initially DelayLoopCountTable1) and its row (initially 0).
extern const DelayTable* DelayLoopCountTable;
extern uint32_t DelayCurrentLevel;

// Busy-waits `usec` microseconds; 0 returns at once.
void PWM_Drv_Delay(uint32_t usec);
// Busy-waits about `nsec` nanoseconds; below about 600 ns it does not wait at all.
void PWM_Drv_Delay_n(uint32_t nsec);
// Chooses the table from the ARM clock: table 1 at exactly 800 MHz, else table 2.
void PWM_Drv_SetDelayTable();
void PWM_Drv_SetDelaylevel(uint32_t next_level);
