// From the boot ROM's jump to the second stage: power hold, clocks, the copy and check of
// the second stage, DRAM, and the jump.
#include "preboot/preboot.h"

#include "base/cortex_cp15.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t kGpioPinFieldMask = 0xF00, kGpioPinOutput = 0x100, kGpioPinBit = 1u << 2;
constexpr uint32_t kTwinaraDivMask = 0xF0000000u;

bool waking_up(uint32_t rstStat) { return (rstStat & RST_STAT_WAKEUP) != 0; }

// The copy of the second stage that runs: the checked staging copy on a fused chip, so
// that NAND is not read a second time; else the pages read straight to their place.
void place_second_stage(uint32_t secure)
{
    if (!secure) {
        EVT_Setting_Normal();
        return;
    }
    for (uint32_t i = 0; i < BL2_2_IMAGE_SIZE; i += 4)
        reg_write32(BL2_2_DOWNLOAD_ADDRESS + i, reg_read32(BL2_2_DOWNLOAD_ADDRESS_SECURE + i));
}

}  // namespace

extern "C" void StartUp()
{
    reg_write32(PS_HOLD_CONTROL, PS_HOLD_ON);
    cpu_set_stack(PREBOOT_STACK_TOP);
    reg_write32(GPIO_PREBOOT_CON, (reg_read32(GPIO_PREBOOT_CON) & ~kGpioPinFieldMask) | kGpioPinOutput);
    reg_clear32(GPIO_PREBOOT_DAT, kGpioPinBit);

    const uint32_t rstStat = reg_read32(RST_STAT);
    if (rstStat == RST_STAT_RESUME_ONLY) {
        CoDisableL2Cache();
        CoSetL2CacheAuxCrtlReg(0);
        CoEnableL2Cache();
        cpu_branch_to(reg_read32(INFORM2), 0, 0);
    }
    Normal_Boot_Sequence_1(rstStat);
    Normal_DIV0_Set(rstStat);
    After_DIV0_Set();
    CheckPlexnandBusy();
    const uint32_t secure = GetCheckSecureStatusBL2(rstStat);
    if (secure == 1) {
        EVT_Setting_Secure();
        CheckBL2(1);
    }
    InitLPCon(rstStat);
    if (waking_up(rstStat))
        cpu_branch_to(reg_read32(INFORM2), 0, 0);
    Normal_Boot_Sequence_2(secure);
}

void Normal_Boot_Sequence_1(uint32_t rstStat)
{
    if (rstStat == RST_STAT_WARM)
        reg_write32(WDT_BASE, WDT_RESET_NOW);
    CoStartL2Cache();
}

void Normal_DIV0_Set(uint32_t rstStat)
{
    reg_write32(CLK_DIV0, waking_up(rstStat) ? CLK_DIV0_WAKEUP : CLK_DIV0_NORMAL);
}

void After_DIV0_Set()
{
    reg_write32(CLK_DIV6, (reg_read32(CLK_DIV6) & ~kTwinaraDivMask) | TWINARA_DIV << 28);
    reg_write32(APLL_CON, APLL_CON_VALUE);
    reg_write32(MPLL_CON, MPLL_CON_VALUE);
    reg_write32(VPLL_CON, VPLL_CON_VALUE);
    reg_write32(CLK_SRC0, CLK_SRC0_VALUE);
    reg_write32(CLK_SRC1, 0);
    reg_write32(CLK_SRC6, CLK_SRC6_VALUE);
}

void Normal_Boot_Sequence_2(uint32_t secure)
{
    reg_write32(INFORM3, PREBOOT_INFORM3_ARM_KHZ);
    reg_write32(NORMAL_CFG, NORMAL_CFG_ALL_ON);
    SetMtcIoOff();
    SetMtcCFIoOff();
    SetMtcSDIoOff();
    place_second_stage(secure);
    cpu_start_program(BL2_2_DOWNLOAD_ADDRESS, PREBOOT_CHIP_REVISION);
}

void SetMtcIoOff() { reg_set32(PMU_OTHERS, PMU_IO_RET_MTC); }
void SetMtcCFIoOff() { reg_set32(PMU_OTHERS, PMU_IO_RET_MTC_CF); }
void SetMtcSDIoOff() { reg_set32(PMU_OTHERS, PMU_IO_RET_MTC_SD); }
