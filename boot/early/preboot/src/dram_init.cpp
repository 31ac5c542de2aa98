// Both DRAM controllers, set up by one sequence with each controller's own values.
#include "preboot/preboot.h"

#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

// Register offsets within a controller.
constexpr uint32_t CONCONTROL = 0x00, MEMCONTROL = 0x04, MEMCONFIG0 = 0x08, DIRECTCMD = 0x10, PRECHCONFIG = 0x14,
                   PHYCONTROL0 = 0x18, PHYCONTROL1 = 0x1C, PWRDNCONFIG = 0x28, TIMINGAREF = 0x30, TIMINGROW = 0x34,
                   TIMINGDATA = 0x38, TIMINGPOWER = 0x3C, PHYSTATUS = 0x40, QOSCONTROL0 = 0x60, QOSCONFIG0 = 0x64;
constexpr uint32_t kQosPairs = 8;
constexpr uint32_t kPhyDllOff = 0x00101000u, kPhyControl1 = 0x84, kPhyDllStart = 0x00101002u;
constexpr uint32_t kPhyDllOn = 1u << 0, kPhyCtrlStart = 1u << 1, kPhyForceLock = 1u << 3;
constexpr uint32_t kPhyLocked = 1u << 2, kLockValueShift = 6, kLockValueMask = 0xFF, kForcedLockShift = 24;
constexpr uint32_t kConControlFirst = 0xFF001010u, kConControlFinal = 0x020010B0u;
constexpr uint32_t kQosControl = 0x00FF0000u, kPowerDown = 0x00100002u;
constexpr uint32_t kDirectCommands = 12;

struct LpCon {
    uint32_t base;
    uint32_t memControlFirst, memControlFinal, memConfig0, prechConfig;
    uint32_t timingAref, timingRow, timingData, timingPower;
    uint32_t directCommands[kDirectCommands];
};

// clang-format off
constexpr LpCon kDmc0 = {0xF0000000u, 0x00302100u, 0x00312113u, 0x20F80222u, 0xFF000000u,
                         0x50E, 0x14233287u, 0x12130005u, 0x0E140222u,
                         {0x07000000u, 0x01000000u, 0x05000000u, 0x05000000u, 0x33u, 0x00020020u,
                          0x07100000u, 0x01100000u, 0x05100000u, 0x05100000u, 0x00100033u, 0x00120020u}};
constexpr LpCon kDmc1 = {0xF1400000u, 0x00402100u, 0x00402113u, 0x40F01322u, 0xF0000000u,
                         0x618, 0x182332C8u, 0x23130005u, 0x0E180222u,
                         {0x07000000u, 0x01000000u, 0x05000000u, 0x05000000u, 0x34u, 0x00020020u,
                          0x07100000u, 0x01100000u, 0x05100000u, 0x05100000u, 0x00100034u, 0x00120020u}};
// clang-format on

// Starts the DLL and waits for its lock; a DLL that never locks stops the boot here.
uint32_t lock_dll(const LpCon& c)
{
    reg_write32(c.base + PHYCONTROL0, kPhyDllOff);
    reg_write32(c.base + PHYCONTROL1, kPhyControl1);
    reg_write32(c.base + PHYCONTROL0, kPhyDllStart);
    reg_write32(c.base + PHYCONTROL0, kPhyDllStart | kPhyDllOn);
    for (uint32_t polls = 0; polls < PREBOOT_POLL_LIMIT; ++polls) {
        const uint32_t status = reg_read32(c.base + PHYSTATUS);
        if (status & kPhyLocked)
            return (status >> kLockValueShift) & kLockValueMask;
    }
    cpu_halt();
}

void init_lpcon(const LpCon& c, uint32_t rstStat)
{
    uint32_t phy = (kPhyDllStart | kPhyDllOn) | lock_dll(c) << kForcedLockShift;
    reg_write32(c.base + PHYCONTROL0, phy);
    if (rstStat & RST_STAT_WAKEUP) {
        phy &= ~kPhyCtrlStart;
        reg_write32(c.base + PHYCONTROL0, phy);
    }
    reg_write32(c.base + PHYCONTROL0, phy | kPhyForceLock);

    reg_write32(c.base + CONCONTROL, kConControlFirst);
    reg_write32(c.base + MEMCONTROL, c.memControlFirst);
    reg_write32(c.base + MEMCONFIG0, c.memConfig0);
    reg_write32(c.base + PRECHCONFIG, c.prechConfig);
    reg_write32(c.base + TIMINGAREF, c.timingAref);
    reg_write32(c.base + TIMINGROW, c.timingRow);
    reg_write32(c.base + TIMINGDATA, c.timingData);
    reg_write32(c.base + TIMINGPOWER, c.timingPower);
    for (uint32_t n = 0; n < kQosPairs; ++n) {
        reg_write32(c.base + QOSCONTROL0 + 8 * n, kQosControl);
        reg_write32(c.base + QOSCONFIG0 + 8 * n, 0);
    }
    for (uint32_t command : c.directCommands)
        reg_write32(c.base + DIRECTCMD, command);
    reg_write32(c.base + CONCONTROL, kConControlFinal);
    reg_write32(c.base + PWRDNCONFIG, kPowerDown);
    reg_write32(c.base + MEMCONTROL, c.memControlFinal);
}

}  // namespace

void InitLPCon0(uint32_t rstStat) { init_lpcon(kDmc0, rstStat); }
void InitLPCon1(uint32_t rstStat) { init_lpcon(kDmc1, rstStat); }

void InitLPCon(uint32_t rstStat)
{
    InitLPCon0(rstStat);
    InitLPCon1(rstStat);
}
