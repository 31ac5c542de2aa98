#include "drivers/lcd_driver.h"

#include "lcd_driver_regs.h"

sleep_save lcd_save[LCD_SAVE_SLOTS];

using namespace dqmx;

namespace {

// The registers that hold the controller's set-up, in the order they go back.
// clang-format off
constexpr uint32_t kSavedRegisters[] = {
    rVIDCON1, rVIDTCON0, rVIDTCON1, rVIDTCON2, rDITHMODE, rDUALCON,
    rWINCON0, rWINCON1, rWINCON2, rWINCON3, rWINCON4, rWINSHMAP, rWINCHMAP2,
    rVIDOSD0A, rVIDOSD0B, rVIDOSD0C, rVIDOSD1A, rVIDOSD1B, rVIDOSD1C, rVIDOSD1D,
    rVIDOSD2A, rVIDOSD2B, rVIDOSD2C, rVIDOSD2D, rVIDOSD3A, rVIDOSD3B, rVIDOSD3C, rVIDOSD4A, rVIDOSD4B, rVIDOSD4C,
    0x0A0, 0x0A8, 0x0B0, 0x0B8, 0x0C0,  // buffer starts
    0x0D0, 0x0D8, 0x0E0, 0x0E8, 0x0F0,  // buffer ends
    0x100, 0x104, 0x108, 0x10C, 0x110,  // page widths and offsets
    rVIDINTCON0,
    0x140, 0x144, 0x148, 0x14C, 0x150, 0x154, 0x158, 0x15C,  // colour keys
    0x160, 0x164, 0x168, 0x16C,                              // key alphas
    0x180, 0x184, 0x188, 0x18C, 0x190,                       // colour maps
    rI80IFCONA0, rI80IFCONA1, rI80IFCONB0, rI80IFCONB1, rLDI_CMDCON0, rLDI_CMDCON1,
    0x280, 0x284, 0x288, 0x28C, 0x290, 0x294, 0x298, 0x29C, 0x2A0, 0x2A4, 0x2A8, 0x2AC,  // command list
    0x200, 0x204, 0x208, 0x20C, 0x210, 0x214, 0x218, 0x21C, 0x220, 0x224,              // window alphas
    0x244, 0x248, 0x24C, 0x250, rBLENDCON,
    rVIDCON0,
};
// clang-format on
constexpr uint32_t kSavedCount = sizeof(kSavedRegisters) / sizeof(kSavedRegisters[0]);
static_assert(kSavedCount <= LCD_SAVE_SLOTS);

constexpr uint32_t kVidCon1Writable = 0xFF;

void restore(const sleep_save& slot)
{
    switch (slot.reg) {
        case rVIDCON0: write(rVIDCON0, slot.val & ~(kEnvid | kEnvidFrame)); break;
        case rVIDCON1: write(rVIDCON1, (read(rVIDCON1) & ~kVidCon1Writable) | (slot.val & kVidCon1Writable)); break;
        default: write(slot.reg, slot.val);
    }
}

}  // namespace

LCD_STATUS DQMX_Drv_SaveRegs()
{
    if (!clock_checked())
        return LCD_FAIL;
    for (uint32_t i = 0; i < kSavedCount; ++i)
        lcd_save[i] = {kSavedRegisters[i], read(kSavedRegisters[i])};
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_RestoreRegs()
{
    if (!clock_checked())
        return LCD_FAIL;
    for (uint32_t i = 0; i < kSavedCount; ++i)
        restore(lcd_save[i]);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SaveState()
{
    const LCD_STATUS s = DQMX_Drv_SaveRegs();
    return s == LCD_SUCCESS ? DQMX_Drv_Stop() : s;
}

LCD_STATUS DQMX_Drv_RestoreState()
{
    const LCD_STATUS s = DQMX_Drv_RestoreRegs();
    return s == LCD_SUCCESS ? DQMX_Drv_Start() : s;
}

LCD_STATUS DQMX_Drv_Suspend()
{
    const LCD_STATUS s = DQMX_Drv_SaveState();
    if (s == LCD_SUCCESS)
        DQMX_Drv_PowerOff();
    return s;
}

LCD_STATUS DQMX_Drv_Resume()
{
    DQMX_Drv_PowerOn();
    return DQMX_Drv_RestoreState();
}
