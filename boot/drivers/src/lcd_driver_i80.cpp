#include "drivers/lcd_driver.h"

#include "lcd_driver_regs.h"

using namespace dqmx;

namespace {

constexpr uint32_t kNormalCmdStart = 1u << 9;  // rI80IFCONBn
constexpr uint32_t kAutoRateBits = 0xF, kAutoRateMax = 2 * kAutoRateBits;

// rSIFCCON0: manual mode of the main or sub panel, register select (data), chip select,
// write and read strobes.
constexpr uint32_t kManualMain = 0x10, kManualSub = 0x08, kSelectData = 0x60, kChipSelect = 0x01;
constexpr uint32_t kWriteStrobe = 0x02, kReadStrobe = 0x04;

uint32_t ifconb(LCD_CPU_IF eIf) { return eIf == LCD_CPU_MAIN ? rI80IFCONB0 : rI80IFCONB1; }

LCD_STATUS interface_checked(LCD_CPU_IF eIf)
{
    if (eIf != LCD_CPU_MAIN && eIf != LCD_CPU_SUB)
        return LCD_INVALID_VECTOR;
    return clock_checked() ? LCD_SUCCESS : LCD_FAIL;
}

// One manual cycle: select the chip, strobe, move the word, release the strobe, then the chip.
LCD_STATUS manual_cycle(LCD_CPU_IF eIf, bool data, bool reading, uint32_t* word)
{
    if (const LCD_STATUS s = interface_checked(eIf); s != LCD_SUCCESS)
        return s;
    if (reading && !word)
        return LCD_INVALID_POINTER;
    const uint32_t mode = eIf == LCD_CPU_MAIN ? kManualMain : kManualSub;
    const uint32_t selected = mode | (data ? kSelectData : 0) | kChipSelect;
    write(rSIFCCON0, selected);
    write(rSIFCCON0, selected | (reading ? kReadStrobe : kWriteStrobe));
    if (reading)
        *word = read(rSIFCCON2);
    else
        write(rSIFCCON1, *word);
    write(rSIFCCON0, selected);
    write(rSIFCCON0, mode);
    return LCD_SUCCESS;
}

}  // namespace

LCD_STATUS DQMX_Drv_ClearCmd()
{
    if (!clock_checked())
        return LCD_FAIL;
    write(rLDI_CMDCON0, 0);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_PutCmdToBuffer(uint32_t uIndex, uint32_t uCmd, CPU_COMMAND_MODE eMode, uint32_t uIsData)
{
    // Manual cycles do not go through the list.
    if (uIndex >= LCD_CMD_LIST_SIZE || eMode >= LCD_MANUAL_CMD)
        return LCD_INVALID_VECTOR;
    if (uCmd > LCD_CMD_MAX)
        return LCD_INVALID_SIZE;
    if (!clock_checked())
        return LCD_FAIL;
    write(rLDI_CMD0 + 4 * uIndex, uCmd);
    write(rLDI_CMDCON0, (read(rLDI_CMDCON0) & ~(3u << 2 * uIndex)) | eMode << 2 * uIndex);
    put_bits(rLDI_CMDCON1, 1u << uIndex, uIsData);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_StartCmd(LCD_CPU_IF eIf)
{
    if (const LCD_STATUS s = interface_checked(eIf); s != LCD_SUCCESS)
        return s;
    set_bits(ifconb(eIf), kNormalCmdStart);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_PutCmdToLdi(LCD_CPU_IF eIf, const uint32_t* puCmd, uint32_t uCount, CPU_COMMAND_MODE eMode)
{
    if (!puCmd)
        return LCD_INVALID_POINTER;
    if (uCount > LCD_CMD_LIST_SIZE)
        return LCD_INVALID_SIZE;
    if (const LCD_STATUS s = interface_checked(eIf); s != LCD_SUCCESS)
        return s;
    for (uint32_t i = 0; i < uCount; ++i)
        if (puCmd[i] > LCD_CMD_MAX)
            return LCD_INVALID_SIZE;
    DQMX_Drv_ClearCmd();
    for (uint32_t i = 0; i < uCount; ++i)
        if (const LCD_STATUS s = DQMX_Drv_PutCmdToBuffer(i, puCmd[i], eMode, 0); s != LCD_SUCCESS)
            return s;
    return DQMX_Drv_StartCmd(eIf);
}

LCD_STATUS DQMX_Drv_SetAutoCmdRate(LCD_CPU_IF eIf, uint32_t uFrames)
{
    if (uFrames > kAutoRateMax || uFrames % 2)
        return LCD_INVALID_SIZE;
    if (const LCD_STATUS s = interface_checked(eIf); s != LCD_SUCCESS)
        return s;
    write(ifconb(eIf), (read(ifconb(eIf)) & ~kAutoRateBits) | uFrames / 2);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_Trigger()
{
    oLcdc.m_bTriggerNeeded = 0;
    oLcdc.m_bTriggering = 0;
    return LCD_SUCCESS;
}

// The panel's size comes from its own set-up.
LCD_STATUS DQMX_Drv_SetLdiSize(uint32_t, uint32_t) { return LCD_SUCCESS; }

LCD_STATUS DQMX_Drv_PutCmdToLdiByManual(LCD_CPU_IF eIf, uint32_t uCmd)
{
    return manual_cycle(eIf, false, false, &uCmd);
}
LCD_STATUS DQMX_Drv_PutDataToLdiByManual(LCD_CPU_IF eIf, uint32_t uData)
{
    return manual_cycle(eIf, true, false, &uData);
}
LCD_STATUS DQMX_Drv_GetCmdFromLdiByManual(LCD_CPU_IF eIf, uint32_t* puCmd)
{
    return manual_cycle(eIf, false, true, puCmd);
}
LCD_STATUS DQMX_Drv_GetDataFromLdiByManual(LCD_CPU_IF eIf, uint32_t* puData)
{
    return manual_cycle(eIf, true, true, puData);
}
