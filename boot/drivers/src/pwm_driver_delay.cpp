#include "drivers/pwm_driver_delay.h"

#include "drivers/chipid_driver.h"
#include "base/debug.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

// Calibrated on the target core with caches on.
const DelayTable DelayLoopCountTable1[NUM_DELAY_LEVEL_SET] = {
    {800000, 260}, {400000, 117}, {200000, 55}, {100000, 25}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};
const DelayTable DelayLoopCountTable2[NUM_DELAY_LEVEL_SET] = {
    {0, 325}, {800000, 240}, {400000, 116}, {200000, 54}, {100000, 24}, {0, 0}, {0, 0}, {0, 0},
};

const DelayTable* DelayLoopCountTable = DelayLoopCountTable1;
uint32_t DelayCurrentLevel = 0;

namespace {

constexpr uint32_t kArmClock800MHz = 800000;

// Loops per microsecond at the current level; a level past the table waits not at all.
uint32_t CurrentLoopCount()
{
    if (DelayCurrentLevel >= NUM_DELAY_LEVEL_SET)
        return 0;
    return DelayLoopCountTable[DelayCurrentLevel].DelayLoopCount;
}

}  // namespace

void PWM_Drv_Delay(uint32_t usec)
{
    // The count is read again every microsecond, so a level change takes effect at once.
    for (uint32_t i = 0; i < usec; ++i)
        cpu_spin_loops(CurrentLoopCount());
}

void PWM_Drv_Delay_n(uint32_t nsec)
{
    uint32_t count = CurrentLoopCount() * nsec / 1000;  // 32-bit product, as calibrated
    if (count < 158)
        return;
    if (count <= 325)
        count = count / 4;
    else
        count = count + count / 2;
    cpu_spin_loops(count);
}

void PWM_Drv_SetDelayTable()
{
    const uint32_t arm_kHz =
        chiprev == 1 ? reg_read32(SYSCON_BASE + SysCon_Reg::INFORM3) : SysCon_Drv_Get_kHz(SYSCON_ARMCLK);
    DelayLoopCountTable = arm_kHz == kArmClock800MHz ? DelayLoopCountTable1 : DelayLoopCountTable2;
}

void PWM_Drv_SetDelaylevel(uint32_t next_level)
{
    BOOT_ASSERT(next_level < NUM_DELAY_LEVEL_SET);
    DelayCurrentLevel = next_level;
}
