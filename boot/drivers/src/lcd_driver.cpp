#include "drivers/lcd_driver.h"

#include "drivers/clarix_driver.h"
#include "base/debug.h"
#include "drivers/ldi_d9r41k8.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"
#include "lcd_driver_regs.h"

LCDC oLcdc;
uint32_t g_ClarixEnable;
uint32_t uFrameCount;
LCD_CALLBACK LCD_CallBack;

using namespace dqmx;

namespace {

constexpr uint32_t kPathClarix = 1, kPathDirect = 2;
constexpr uint32_t kDualCon = 3;
constexpr uint32_t kPanelClockKhz = 27000;

constexpr uint32_t kStopWaitUs = 20000;
constexpr uint32_t kCoordinateMask = 0x7FF;

// The window-to-channel map's code of a window or channel number.
constexpr uint32_t kChannelCode[LCD_WINDOWS] = {1, 2, 5, 6, 7};

void stop_output()
{
    IELCDC_Stop();
    uint32_t vidcon0 = read(rVIDCON0) & ~kEnvidFrame;
    if (vidcon0 & kVidCon0Bit29)
        vidcon0 &= ~kVidCon0Bit29;
    write(rVIDCON0, vidcon0);
    PWM_Drv_Delay(kStopWaitUs);
    IELCDC_LogicStop();
}

void set_clocks()
{
    SysCon_Drv_Set_ClkSrc(SYSCON_DQMX, SYSC_SCLKMPLL_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_DQMX, 3);
    SysCon_Drv_Set_ClkSrc(SYSCON_CLARIX, SYSC_SCLKMPLL_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_CLARIX, 3);
}

void write_timing()
{
    const LCDC& c = oLcdc;
    write(rVIDCON1, c.m_uPolarity);
    write(rVIDTCON0, DQMX_Drv_TimingWord0(c));
    write(rVIDTCON1, DQMX_Drv_TimingWord1(c));
    write(rVIDTCON2, ((c.m_uLcdVSz - 1) & kCoordinateMask) << 11 | ((c.m_uLcdHSz - 1) & kCoordinateMask));
    write(rDITHMODE, c.m_uDitherMode);
}

// The pixel clock's divider towards the panel's clock, with the frame rate it gives.
uint32_t divider_bits()
{
    const LCDC& c = oLcdc;
    const uint32_t sclk = SysCon_Drv_Get_kHz(SYSCON_DQMX);
    const ClockDivider d = clock_divider(sclk, kPanelClockKhz);
    const uint32_t lines = c.m_uVSPW + c.m_uVBPD + c.m_uVFPD + c.m_uLcdVSz + 3;
    const uint32_t columns = c.m_uHSPW + c.m_uHBPD + c.m_uHFPD + c.m_uLcdHSz + 3;
    const uint32_t rate = uint32_t(uint64_t{sclk} * 1000 / (uint64_t{lines} * columns * (d.div + 1)));
    EdbgOutputDebugString("Frame Rate:%u\tSCLK_DQMX:%u kHz \tClkDiv:%u\n", rate, sclk, d.div);
    return vidcon0_divider_bits(d);
}

}  // namespace

uint32_t DQMX_Drv_TimingWord0(const LCDC& c)
{
    return (c.m_uVBPD & 0xFF) << 24 | (c.m_uVBPD & 0xFF) << 16 | (c.m_uVFPD & 0xFF) << 8 | (c.m_uVSPW & 0xFF);
}

uint32_t DQMX_Drv_TimingWord1(const LCDC& c)
{
    return (c.m_uVFPD & 0xFF) << 24 | (c.m_uHBPD & 0xFF) << 16 | (c.m_uHFPD & 0xFF) << 8 | (c.m_uHSPW & 0xFF);
}

int32_t DQMX_Drv_ChangeMode(uint32_t mode)
{
    if (clock_runs() && (read(rVIDCON0) & kEnvidFrame)) {
        EdbgOutputDebugString("[Error] You should call LCD_Stop() before changing mode!!\r\n");
        return LCD_FAIL;
    }
    switch (mode) {
        case DQMX_MODE_BYPASS_SINGLE:
            EdbgOutputDebugString("DQMX_Drv_ChangeMode: BYPASS_SINGLE\r\n");
            g_ClarixEnable = 0;
            SysCon_Drv_Set_DISPLAY_CONTROL(kPathDirect);
            return LCD_SUCCESS;
        case DQMX_MODE_CLARIX:
            EdbgOutputDebugString("DQMX_Drv_ChangeMode: CLARIX_MODE\r\n");
            g_ClarixEnable = 1;
            SysCon_Drv_Set_DISPLAY_CONTROL(kPathClarix);
            return LCD_SUCCESS;
        default: EdbgOutputDebugString("DQMX_Drv_ChangeMode: Not supported mode(%d)\r\n", int(mode)); return LCD_FAIL;
    }
}

void DQMX_Drv_PowerOn()
{
    SysCon_Drv_PowerOn(SYSCON_DQMX);
    if (g_ClarixEnable)
        SysCon_Drv_PowerOn(SYSCON_CLARIX);
    else
        SysCon_Drv_PowerOff(SYSCON_CLARIX);
    write(rDUALCON, kDualCon);
}

void DQMX_Drv_PowerOff()
{
    SysCon_Drv_PowerOff(SYSCON_DQMX);
    SysCon_Drv_PowerOff(SYSCON_CLARIX);
}

void DQMX_Drv_SetGPIO() { LDI_PortInit(); }

void DQMX_Drv_InitCLARIX()
{
    CLARIX_SetSize(LCD_WIDTH, LCD_HEIGHT);
    Clarix_Set_Register();
    IELCDC_LogicStart();
    IELCDC_InitIp(&oLcdc);
}

void DQMX_Drv_InitLDI() { LDI_Initialize(); }

LCD_STATUS DQMX_Drv_Start()
{
    if (!clock_runs()) {
        EdbgOutputDebugString("ERROR - DQMX_Drv_Start(): LCD clock(SYSCON_DQMX) is off\r\n");
        return LCD_FAIL;
    }
    if (g_ClarixEnable)
        IELCDC_Start();
    set_bits(rVIDCON0, kEnvid | kEnvidFrame);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_Stop()
{
    if (!clock_runs()) {
        EdbgOutputDebugString("ERROR - DQMX_Drv_Stop(): LCD clock(SYSCON_DQMX) is off\r\n");
        return LCD_FAIL;
    }
    stop_output();
    return LCD_SUCCESS;
}

int32_t DQMX_Drv_INITIALIZE()
{
    EdbgOutputDebugString("+++DQMX_Drv_INITIALIZE\n");
    DQMX_Drv_ChangeMode(DQMX_MODE_CLARIX);
    DQMX_Drv_PowerOn();
    DQMX_Drv_SetGPIO();
    if (DQMX_Drv_InitBase() != LCD_SUCCESS) {
        EdbgOutputDebugString("Failed DQMX_Drv_InitBase\n");
        return LCD_FAIL;
    }
    if (g_ClarixEnable)
        DQMX_Drv_InitCLARIX();
    uFrameCount = 0;
    DQMX_Drv_Start();
    DQMX_Drv_InitLDI();
    EdbgOutputDebugString("---DQMX_Drv_INITIALIZE\n");
    return LCD_SUCCESS;
}

int32_t DQMX_Drv_InitBase()
{
    LCDC& c = oLcdc;
    LCD_CallBack = nullptr;
    c.m_UpdateFlag = 0;
    c.m_bTriggerNeeded = 0;
    c.m_bTriggering = 0;
    for (uint32_t& called : c.m_bIsLocalCalled)
        called = 0;
    for (uint32_t w = 0; w < LCD_WINDOWS; ++w)
        c.m_eChannelOfWindow[w] = LCDC_CHANNEL(w);

    set_clocks();
    c.m_uVideoClockSource = 4;
    c.m_uLcdHSz = LCD_WIDTH;
    c.m_uLcdVSz = LCD_HEIGHT;
    LDI_SetParams(&c);
    c.m_uDitherMode &= ~1u;

    c.m_uVclkFree = 0x20;
    c.m_uDSIEnable = 0;
    c.m_uVidOutFormat = 0;
    write_timing();

    const uint32_t vidcon0 = c.m_uDSIEnable | c.m_uVidOutFormat | c.m_uI80MainOutDataFormat | divider_bits() |
                             c.m_uVclkFree | c.m_uVideoClockSource | kEnvid;
    DQMX_Drv_Stop();
    write(rVIDCON0, vidcon0 & ~kEnvidFrame);

    set_bits(rVIDINTCON0, 0x20);
    for (uint32_t w = 0; w < LCD_WINDOWS; ++w)
        clear_bits(wincon(w), kWinEnable);
    clear_bits(rWINSHMAP, kAllChannelEnables);
    DQMX_Drv_SetAllWinColorMapOnOff(0);
    for (uint32_t w = WIN1; w <= WIN4; ++w)
        write(keycon0(w), 0);

    for (uint32_t w = WIN1; w <= WIN4; ++w)
        DQMX_Drv_SetAlpha(LCD_WINDOW(w), 0, 0, 0);
    DQMX_Drv_SetWindowChannel(LCD_CH0, LCD_CH1, LCD_CH2, LCD_CH3, LCD_CH4);

    for (uint32_t w = WIN1; w <= WIN4; ++w)
        if (clock_checked())
            set_bits(keycon0(w), kKeyCon0Bit31);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetWindowChannel(LCDC_CHANNEL ch0, LCDC_CHANNEL ch1, LCDC_CHANNEL ch2, LCDC_CHANNEL ch3,
                                     LCDC_CHANNEL ch4)
{
    const LCDC_CHANNEL channels[LCD_WINDOWS] = {ch0, ch1, ch2, ch3, ch4};
    uint32_t seen = 0;
    for (LCDC_CHANNEL ch : channels)
        seen |= ch < LCD_WINDOWS ? 1u << ch : 0;
    if (seen != (1u << LCD_WINDOWS) - 1) {
        EdbgOutputDebugString("[ERROR] in DQMX_Drv_SetWindowChannel (%d,%d,%d,%d,%d)\r\n", ch0, ch1, ch2, ch3, ch4);
        return LCD_FAIL;
    }
    uint32_t map = 0;
    for (uint32_t w = 0; w < LCD_WINDOWS; ++w) {
        oLcdc.m_eChannelOfWindow[w] = channels[w];
        map |= kChannelCode[channels[w]] << (3 * w) | kChannelCode[w] << (16 + 3 * channels[w]);
    }
    write(rWINCHMAP2, map);
    return LCD_SUCCESS;
}
