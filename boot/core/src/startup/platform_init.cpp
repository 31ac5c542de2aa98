// Platform set-up before the boot mode is chosen, the display start, and power-down.
#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/lcd_driver.h"
#include "core/NandFlashVLX.h"
#include "core/mainboot.h"
#include "drivers/max8998.h"
#include "drivers/pwm_driver_delay.h"
#include "base/spin.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t kDllLocked = 1u << 2;
constexpr uint32_t kDllOn = 1u << 1;
constexpr uint32_t kLockValueShift = 6, kLockValueMask = 0xFF;
constexpr uint32_t kPhyLockFieldShift = 24, kPhyLockFieldMask = 0xFFu << kPhyLockFieldShift;
constexpr uint32_t kClkDiv0Clear = 0x707, kClkDiv0Set = 0x300;
constexpr uint32_t kDividerPolls = 100000;
constexpr uint32_t kArmMcsBits = 0x3;

// Fixes one controller's PHY delay at the value its DLL locked on; the DLL then runs off.
void fix_dll_lock(uint32_t statusAddr, uint32_t controlAddr)
{
    while (!(reg_read32(statusAddr) & kDllLocked)) {
    }
    const uint32_t lockValue = (reg_read32(statusAddr) >> kLockValueShift) & kLockValueMask;
    uint32_t control = reg_read32(controlAddr);
    control &= ~(kDllOn | kPhyLockFieldMask);
    control |= lockValue << kPhyLockFieldShift;
    reg_write32(controlAddr, control);
}

}  // namespace

void DMCLock()
{
    fix_dll_lock(LPCON0_PHYSTATUS0_ADDR, LPCON0_PHYCONTROL0_ADDR);
    fix_dll_lock(LPCON0_PHYSTATUS1_ADDR, LPCON0_PHYCONTROL1_ADDR);

    reg_write32(CLK_DIV0_ADDR, (reg_read32(CLK_DIV0_ADDR) & ~kClkDiv0Clear) | kClkDiv0Set);
    uint32_t polls = 0;
    while (reg_read32(CLK_DIV_STAT0_ADDR) & 0xFF) {
        if (++polls > kDividerPolls) {
            EdbgOutputDebugString("CLK_DIV0 change failed\r\n");
            break;
        }
        PWM_Drv_Delay(1);
    }
    reg_write32(ARM_MCS_ADDR, reg_read32(ARM_MCS_ADDR) | kArmMcsBits);
}

bool Plexnand_Init()
{
    if (Flash_Unlock(0) != 0)
        EdbgOutputDebugString("\rFlash_Unlock failed\r\n");
    return true;
}

void PlatformInit()
{
    EdbgOutputDebugString(
        "[BOOT] ARMCLK: %d KHz, MSYSHCLK %d KHz,MSYSPCLK: %d KHz,                            "
        "[BOOT] DSYSHCLK %d KHz,DSYSPCLK: %d KHz,PSYSHCLK: %d KHz, PSYSPCLK: %d KHz,"
        "SYSCON_A2M: %d KHz  \n\r",
        int(SysCon_Drv_Get_kHz(SYSCON_ARMCLK)), int(SysCon_Drv_Get_kHz(SYSCON_MSYSHCLK)),
        int(SysCon_Drv_Get_kHz(SYSCON_MSYSPCLK)), int(SysCon_Drv_Get_kHz(SYSCON_DSYSHCLK)),
        int(SysCon_Drv_Get_kHz(SYSCON_DSYSPCLK)), int(SysCon_Drv_Get_kHz(SYSCON_PSYSHCLK)),
        int(SysCon_Drv_Get_kHz(SYSCON_PSYSPCLK)), int(SysCon_Drv_Get_kHz(SYSCON_A2M)));

    GPIO_Set_Data(GPIO_H0_0, GPIO_DAT_HIGH);
    GPIO_Set_Config(GPIO_H0_0, GPIO_CON_OUTPUT);
    GPIO_Set_Data(GPIO_H0_0, GPIO_DAT_HIGH);

    MAX8998_PM_init();
    DMCLock();
    if (!Plexnand_Init()) {
        EdbgOutputDebugString("Plexnand_Init failed\r\n");
        SpinForever();
    }
}

void InitializeDisplay()
{
    DQMX_Drv_INITIALIZE();
    DQMX_Drv_InitWin(RGB16, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT, 0, 0, FRAME_BUFFER_ADDR, WIN4, 0, 0,
                     LOCAL_IN_NONE, LOCALIN_RGB);
    DQMX_Drv_SetWinOnOff(1, WIN4);
    EdbgOutputDebugString("LCD initialize Finished\r\n");
}

void boot_hw_power_down()
{
    Set_MAX8998_WTSR_Ctrl(0);
    maxim_power_off();
    SysCon_Drv_PSHOLD_Control(0);
    cpu_halt();
}
