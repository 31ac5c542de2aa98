#include "boot/lcd_driver.h"

#include "boot/clarix_driver.h"
#include "boot/debug.h"
#include "boot/ldi_d9r41k8.h"
#include "boot/pwm_driver_delay.h"
#include "boot/syscon_driver_rk9x40.h"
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

constexpr uint32_t kBurstBytes = 64;
constexpr uint32_t kBlendEq = 0xC2;
constexpr uint32_t kStopWaitUs = 20000;
constexpr uint32_t kOsdSizeMask = 0xFFFFFF, kCoordinateMask = 0x7FF;

// The window-to-channel map's code of a window or channel number.
constexpr uint32_t kChannelCode[LCD_WINDOWS] = {1, 2, 5, 6, 7};

struct Format {
    CSPACE space;
    uint32_t bytes, bits, swap, alpha_sel, blending;
};
constexpr Format kFormats[] = {
    {RGB16, 2, 0x14, kHalfWordSwap, 0, 0},
    {ARGB16, 2, 0x18, kHalfWordSwap, 0, 0},
    {RGB24, 4, 0x2C, kWordSwap, 0, 0},
    {ARGB24, 4, 0x30, kWordSwap, 0, 0},
    {ARGB32_8888, 4, 0x34, kWordSwap, 2, kPerPixelBlending},
    {ARGB4444, 2, 0x38, kHalfWordSwap, 2, kPerPixelBlending},
};

const Format* format_of(CSPACE space)
{
    for (const Format& f : kFormats)
        if (f.space == space)
            return &f;
    return nullptr;
}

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

} // namespace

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
    default:
        EdbgOutputDebugString("DQMX_Drv_ChangeMode: Not supported mode(%d)\r\n", int(mode));
        return LCD_FAIL;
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

LCD_STATUS DQMX_Drv_SetAlpha(LCD_WINDOW eWin, uint32_t uOsdAlpha, uint32_t uAlpha0, uint32_t uAlpha1)
{
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    if (eWin != WIN0)
        write(osd_c(eWin), uOsdAlpha);
    write(alpha0(eWin), uAlpha0);
    write(alpha1(eWin), uAlpha1);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetWinParams(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                                 uint32_t uXOffset, uint32_t uYOffset, LCD_WINDOW eWin, uint32_t bIsLocalPathFIFO,
                                 LCD_LOCAL_INPUT eLocalIn, LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    LCDC& c = oLcdc;
    if (uFrameH > c.m_uLcdHSz || uFrameV > c.m_uLcdVSz) {
        EdbgOutputDebugString("LCD: [ERROR] Frame size can't be larger than LCD size!(H:%d,V:%d)\r\n", int(uFrameH),
                              int(uFrameV));
        uFrameH = uFrameH > c.m_uLcdHSz ? c.m_uLcdHSz : uFrameH;
        uFrameV = uFrameV > c.m_uLcdVSz ? c.m_uLcdVSz : uFrameV;
    }
    if (uViewH > uFrameH || uViewV > uFrameV) {
        EdbgOutputDebugString("LCD: [ERROR] View size can't be larger than Frame size!(H:%d/%d, V:%d/%d\r\n",
                              int(uViewH), int(uFrameH), int(uViewV), int(uFrameV));
        uViewH = uViewH > uFrameH ? uFrameH : uViewH;
        uViewV = uViewV > uFrameV ? uFrameV : uViewV;
    }
    if (uViewH + uXOffset > c.m_uLcdHSz || uViewV + uYOffset > c.m_uLcdVSz) {
        EdbgOutputDebugString("LCD: [ERROR] (View size + Offset) exceeds LCD size!(H:%d:%d/%d, V:%d:%d/%d\r\n",
                              int(uViewH), int(uXOffset), int(c.m_uLcdHSz), int(uViewV), int(uYOffset), int(c.m_uLcdVSz));
        uXOffset = uViewH + uXOffset > c.m_uLcdHSz ? c.m_uLcdHSz - uViewH : uXOffset;
        uYOffset = uViewV + uYOffset > c.m_uLcdVSz ? c.m_uLcdVSz - uViewV : uYOffset;
    }
    if (bIsLocalPathFIFO && eWin < LCD_LOCAL_WINDOWS) {
        c.m_bIsLocalCalled[eWin] = 1;
        c.m_eLocalIn[eWin] = eLocalIn;
        c.m_uLocalInColorSpace[eWin] = eLocalInSCS;
        if (eLocalInSCS == LOCALIN_RGB)
            eBpp = RGB24;
    }

    c.m_uBytSwpMode = c.m_uHawSwpMode = c.m_uWordSwpMode = 0;
    c.m_uPerPixelBlending = c.m_uAlphaSel = 0;
    c.m_uMaxBurstLen = 0;
    const Format* f = format_of(eBpp);
    if (!f || (bIsLocalPathFIFO && eLocalInSCS != LOCALIN_RGB)) {
        EdbgOutputDebugString("LCD: [ERROR] Not supported format: %d", int(eBpp));
        return LCD_UNAVAILABLE;
    }
    if (f->bytes == 2 && ((uFrameH - uViewH) & 1)) {
        EdbgOutputDebugString("LCD: [ERROR] word alignment error: (eBpp:%d, offset:%d)", int(eBpp), int(uFrameH - uViewH));
        return LCD_INVALID_SIZE;
    }
    c.m_uBppMode = f->bits;
    c.m_uBytePerPixel[eWin] = f->bytes;
    c.m_uHawSwpMode = f->swap == kHalfWordSwap ? kHalfWordSwap : 0;
    c.m_uWordSwpMode = f->swap == kWordSwap ? kWordSwap : 0;
    c.m_uAlphaSel = f->alpha_sel;
    c.m_uPerPixelBlending = f->blending;

    c.m_uFrmHSz[eWin] = uFrameH;
    c.m_uFrmVSz[eWin] = uFrameV;
    c.m_uViewHSz[eWin] = uViewH;
    c.m_uViewVSz[eWin] = uViewV;
    c.m_uLcdStX[eWin] = uXOffset / (4 / f->bytes) * (4 / f->bytes);
    c.m_uLcdStY[eWin] = uYOffset;
    c.m_uPageWidth[eWin] = uViewH * f->bytes;
    c.m_uOffsetSz[eWin] = f->bytes * (uFrameH - uViewH);

    if (c.m_uPageWidth[eWin] <= kBurstBytes) {
        EdbgOutputDebugString("LCD: [ERROR] Page width must be more than the burst size: (%d/%d)",
                              int(c.m_uPageWidth[eWin]), int(kBurstBytes));
        return LCD_UNAVAILABLE;
    }
    if (c.m_uOffsetSz[eWin] != 0 && c.m_uOffsetSz[eWin] % 4 != 0) {
        EdbgOutputDebugString("LCD: [ERROR] Offset size must be more than the burst size: %d", int(c.m_uOffsetSz[eWin]));
        return LCD_INVALID_VECTOR;
    }
    if ((c.m_uPageWidth[eWin] + c.m_uOffsetSz[eWin]) % 8 != 0) {
        EdbgOutputDebugString("LCD: [ERROR] (Offset size + Page width) should be double-word aligned: (P:%d, O:%d)",
                              int(c.m_uPageWidth[eWin]), int(c.m_uOffsetSz[eWin]));
        return LCD_INVALID_VECTOR;
    }
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_InitWin(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                            uint32_t uXOffset, uint32_t uYOffset, uint32_t uFbAddr, LCD_WINDOW eWin,
                            uint32_t uiBufferCount, uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                            LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    if (!clock_checked())
        return LCD_FAIL;
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    if (uFbAddr == 0) {
        EdbgOutputDebugString("LCD: [ERROR] You MUST specify Frame buffer address!\r\n");
        return LCD_INVALID_POINTER;
    }
    if (uiBufferCount > LCD_MAX_BUFFERS) {
        EdbgOutputDebugString("LCD: [ERROR] Too many frame buffers!(%d)\r\n", int(uiBufferCount));
        return LCD_INVALID_VECTOR;
    }
    const LCD_STATUS params = DQMX_Drv_SetWinParams(eBpp, uFrameH, uFrameV, uViewH, uViewV, uXOffset, uYOffset, eWin,
                                                    bIsLocalPathFIFO, eLocalIn, eLocalInSCS);
    if (params != LCD_SUCCESS)
        return params;

    LCDC& c = oLcdc;
    if (eWin != WIN0 && clock_runs()) {
        write(blendeq(eWin), kBlendEq);
        write(rBLENDCON, 1);
    }

    LCD_FB_INFO& fb = c.m_BufferInfo[eWin];
    fb.uiBufferCount = uiBufferCount ? uiBufferCount : 1;
    const uint32_t bytes = c.m_uFrmHSz[eWin] * c.m_uFrmVSz[eWin] * c.m_uBytePerPixel[eWin];
    for (uint32_t i = 0; i < LCD_MAX_BUFFERS; ++i) {
        fb.uiBufferState[i] = LCD_BUFFER_AVAILABLE;
        if (i < fb.uiBufferCount) {
            fb.uiBufferStartAddr[i] = uFbAddr + i * bytes;
            fb.uiBufferEndAddr[i] = fb.uiBufferStartAddr[i] + bytes;
            fb.uiImgStartAddr[i] = fb.uiBufferStartAddr[i];
        }
    }
    fb.uiBufferState[0] = LCD_BUFFER_DISPLAYING;
    fb.uiDisplayingBuffer = 0;
    fb.uiSFRWrittenBuffer = -1;
    fb.uiVSYNCWaitingBuffer = -1;
    return DQMX_Drv_InitWinRegs(eWin, 0, 0);
}

LCD_STATUS DQMX_Drv_InitWinRegs(LCD_WINDOW eWin, uint32_t, uint32_t)
{
    if (!clock_checked())
        return LCD_FAIL;
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    LCD_FB_INFO& fb = oLcdc.m_BufferInfo[eWin];
    fb.uiFrmBufStAddrReg = start_addr(eWin);
    fb.uiFrmBufEndAddrReg = end_addr(eWin);
    with_all_shadow_protected([w = eWin] {
            const LCDC& c = oLcdc;
            if (w == WIN0) {
                write(rVIDW0ALPHA0, 0xFFFFFF);
                write(rVIDW0ALPHA1, 0xFFFFFF);
            } else {
                write(osd_c(w), 0xFFFFFF);
                write(alpha0(w), 0x0F0F0F);
                write(alpha1(w), 0x0F0F0F);
            }
            const uint32_t size = (c.m_uViewHSz[w] * c.m_uViewVSz[w]) & kOsdSizeMask;
            if (w == WIN0)
                write(rVIDOSD0C, size);
            else if (w == WIN1 || w == WIN2)
                write(osd_d(w), size);
            write(wincon(w), c.m_uBppMode | c.m_uHawSwpMode | c.m_uWordSwpMode | c.m_uMaxBurstLen |
                                 c.m_uPerPixelBlending | c.m_uAlphaSel);
            const LCD_FB_INFO& info = c.m_BufferInfo[w];
            write(start_addr(w), info.uiBufferStartAddr[0]);
            write(end_addr(w), info.uiBufferEndAddr[0]);
            write(page_reg(w), c.m_uPageWidth[w] | c.m_uOffsetSz[w] << 13);
            const uint32_t x = c.m_uLcdStX[w] & kCoordinateMask, y = c.m_uLcdStY[w] & kCoordinateMask;
            write(osd_a(w), x << 11 | y);
            write(osd_b(w), ((x + c.m_uViewHSz[w] - 1) & kCoordinateMask) << 11 |
                                ((y + c.m_uViewVSz[w] - 1) & kCoordinateMask));
        });
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetWinOnOff(uint32_t uOnOff, LCD_WINDOW eWin)
{
    if (!clock_checked())
        return LCD_FAIL;
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    with_all_shadow_protected([w = eWin, on = uOnOff] {
            uint32_t channel_bits = 1u << oLcdc.m_eChannelOfWindow[w];
            if (w < LCD_LOCAL_WINDOWS && oLcdc.m_bIsLocalCalled[w])
                channel_bits |= 1u << (5 + w);
            if (on) {
                set_bits(wincon(w), kWinEnable);
                set_bits(rWINSHMAP, channel_bits);
            } else {
                clear_bits(wincon(w), kWinEnable);
                clear_bits(rWINSHMAP, channel_bits);
            }
        });
    EdbgOutputDebugString("---DQMX_Drv_SetWinOnOff(WIN%d:%d)\n", int(eWin), int(uOnOff));
    return LCD_SUCCESS;
}
