#include "drivers/lcd_driver.h"

#include "drivers/syscon_driver_rk9x40.h"
#include "lcd_driver_regs.h"

using namespace dqmx;

namespace {

constexpr uint32_t kVidOutShift = 26, kVidOutBits = 7u << kVidOutShift;
constexpr uint32_t kDitherEnable = 1u << 0, kDitherRedShift = 5, kDitherGreenShift = 3, kDitherBlueShift = 1;

// rVIDINTCON0: the master enable and each source's enable; rVIDINTCON1: pending bits.
constexpr uint32_t kIntEnable = 1u << 0, kFrameSelShift = 15, kFrameSelBits = 3u << kFrameSelShift;
struct InterruptBits {
    uint32_t enable, pending;
};
constexpr InterruptBits kInterrupts[] = {
    {1u << 1, 1},    // LCD_FIFO_INT
    {1u << 12, 2},   // LCD_FRAME_INT
    {1u << 17, 4},   // LCD_SYSIF_INT
    {1u << 24, 32},  // LCD_VP_INT
};
constexpr uint32_t kInterruptCount = sizeof(kInterrupts) / sizeof(kInterrupts[0]);

}  // namespace

namespace dqmx {

ClockDivider clock_divider(uint32_t sclk_khz, uint32_t target_khz)
{
    const uint32_t div = sclk_khz / target_khz;
    return div > 1 ? ClockDivider{div, div, 1} : ClockDivider{div, 0, 0};
}

}  // namespace dqmx

LCD_STATUS DQMX_Drv_SetOutputPath(LCD_LOCAL_OUTPUT eOut)
{
    if (eOut > LCD_CLARIX_IF)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    oLcdc.m_uVidOutFormat = eOut << kVidOutShift;
    write(rVIDCON0, (read(rVIDCON0) & ~kVidOutBits) | oLcdc.m_uVidOutFormat);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetClkSrc(LCD_CLK_SRC eSrc)
{
    if (eSrc != SRC_HCLK && eSrc != SRC_SCLK_DQMX)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    oLcdc.m_uVideoClockSource = eSrc == SRC_SCLK_DQMX ? kClkSourceSclk : 0;
    put_bits(rVIDCON0, kClkSourceSclk, eSrc == SRC_SCLK_DQMX);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetClkVal(uint32_t uClkVal)
{
    if (uClkVal > kClkValMax)
        return LCD_INVALID_SIZE;
    if (!clock_checked())
        return LCD_FAIL;
    const ClockDivider d{uClkVal, uClkVal, uClkVal != 0};
    write(rVIDCON0, (read(rVIDCON0) & ~(kClkValBits | kClkDivided)) | vidcon0_divider_bits(d));
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_GetClkValAndClkDir2(uint32_t uTargetKhz, uint32_t* puClkVal, uint32_t* puClkDir)
{
    if (!puClkVal || !puClkDir)
        return LCD_INVALID_POINTER;
    // A zero target would divide by zero.
    if (uTargetKhz == 0)
        return LCD_INVALID_SIZE;
    const ClockDivider d = clock_divider(SysCon_Drv_Get_kHz(SYSCON_DQMX), uTargetKhz);
    *puClkVal = d.clkval;
    *puClkDir = d.divided;
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_EnableDithering(uint32_t uOnOff, LCD_DITHER_MODE eRed, LCD_DITHER_MODE eGreen,
                                    LCD_DITHER_MODE eBlue)
{
    if (eRed > DITHER_8BIT || eGreen > DITHER_8BIT || eBlue > DITHER_8BIT)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    oLcdc.m_uDitherMode = eRed << kDitherRedShift | eGreen << kDitherGreenShift | eBlue << kDitherBlueShift |
                          (uOnOff ? kDitherEnable : 0);
    write(rDITHMODE, oLcdc.m_uDitherMode);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_InitInt(LCD_INT eInt, LCD_FRAME_INT_SEL eFrameSel)
{
    if (eInt >= kInterruptCount || eFrameSel > FINT_FRONTPORCH)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    uint32_t con = read(rVIDINTCON0) | kIntEnable | kInterrupts[eInt].enable;
    if (eInt == LCD_FRAME_INT)
        con = (con & ~kFrameSelBits) | eFrameSel << kFrameSelShift;
    write(rVIDINTCON0, con);
    return LCD_SUCCESS;
}

// The controller's interrupt line stays with the interrupt controller's own enables.
LCD_STATUS DQMX_Drv_EnableInt() { return LCD_SUCCESS; }
LCD_STATUS DQMX_Drv_DisableInt() { return LCD_SUCCESS; }

LCD_STATUS DQMX_Drv_ClearInt(LCD_INT eInt)
{
    if (eInt >= kInterruptCount)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    write(rVIDINTCON1, kInterrupts[eInt].pending);
    return LCD_SUCCESS;
}
