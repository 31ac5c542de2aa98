#include "drivers/lcd_driver.h"

#include "base/debug.h"
#include "lcd_driver_regs.h"

using namespace dqmx;

namespace {

constexpr uint32_t kBurstBytes = 64;
constexpr uint32_t kBlendEq = 0xC2;
constexpr uint32_t kOsdSizeMask = 0xFFFFFF, kCoordinateMask = 0x7FF;

constexpr Format kFormats[] = {
    {RGB16, 2, 0x14, kHalfWordSwap, 0, 0},
    {ARGB16, 2, 0x18, kHalfWordSwap, 0, 0},
    {RGB24, 4, 0x2C, kWordSwap, 0, 0},
    {ARGB24, 4, 0x30, kWordSwap, 0, 0},
    {ARGB32_8888, 4, 0x34, kWordSwap, 2, kPerPixelBlending},
    {ARGB4444, 2, 0x38, kHalfWordSwap, 2, kPerPixelBlending},
};

}  // namespace

const Format* dqmx::format_of(CSPACE space)
{
    for (const Format& f : kFormats)
        if (f.space == space)
            return &f;
    return nullptr;
}

const Format* dqmx::format_of_window(LCD_WINDOW w)
{
    const uint32_t bits = read(wincon(w)) & kFormatBits;
    for (const Format& f : kFormats)
        if (f.bits == bits)
            return &f;
    return nullptr;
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
                              int(uViewH), int(uXOffset), int(c.m_uLcdHSz), int(uViewV), int(uYOffset),
                              int(c.m_uLcdVSz));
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
        EdbgOutputDebugString("LCD: [ERROR] word alignment error: (eBpp:%d, offset:%d)", int(eBpp),
                              int(uFrameH - uViewH));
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
        EdbgOutputDebugString("LCD: [ERROR] Offset size must be more than the burst size: %d",
                              int(c.m_uOffsetSz[eWin]));
        return LCD_INVALID_VECTOR;
    }
    if ((c.m_uPageWidth[eWin] + c.m_uOffsetSz[eWin]) % 8 != 0) {
        EdbgOutputDebugString("LCD: [ERROR] (Offset size + Page width) should be double-word aligned: (P:%d, O:%d)",
                              int(c.m_uPageWidth[eWin]), int(c.m_uOffsetSz[eWin]));
        return LCD_INVALID_VECTOR;
    }
    return LCD_SUCCESS;
}

namespace {

// How a window's buffers lie in memory: one after another `stride` bytes apart from
// `first` (stride 0: frame by frame), or at the caller's `addresses`.
struct BufferPlan {
    uint32_t first, stride;
    const uint32_t* addresses;
};

LCD_STATUS window_set_up_checked(LCD_WINDOW eWin)
{
    if (!clock_checked())
        return LCD_FAIL;
    return eWin > WIN4 ? LCD_INVALID_VECTOR : LCD_SUCCESS;
}

LCD_STATUS buffer_count_checked(uint32_t uiBufferCount)
{
    if (uiBufferCount > LCD_MAX_BUFFERS) {
        EdbgOutputDebugString("LCD: [ERROR] Too many frame buffers!(%d)\r\n", int(uiBufferCount));
        return LCD_INVALID_VECTOR;
    }
    return LCD_SUCCESS;
}

void lay_out_buffers(LCD_FB_INFO& fb, uint32_t count, const BufferPlan& plan, uint32_t frame_bytes)
{
    fb.uiBufferCount = count;
    const uint32_t stride = plan.stride ? plan.stride : frame_bytes;
    for (uint32_t i = 0; i < LCD_MAX_BUFFERS; ++i) {
        fb.uiBufferState[i] = LCD_BUFFER_AVAILABLE;
        if (i < count) {
            fb.uiBufferStartAddr[i] = plan.addresses ? plan.addresses[i] : plan.first + i * stride;
            fb.uiBufferEndAddr[i] = fb.uiBufferStartAddr[i] + frame_bytes;
            fb.uiImgStartAddr[i] = fb.uiBufferStartAddr[i];
        }
    }
    fb.uiBufferState[0] = LCD_BUFFER_DISPLAYING;
    fb.uiDisplayingBuffer = 0;
    fb.uiSFRWrittenBuffer = -1;
    fb.uiVSYNCWaitingBuffer = -1;
}

// The window set-up shared by its variants, once the buffers' own checks have passed.
LCD_STATUS set_up_window(const WindowGeometry& g, LCD_WINDOW eWin, uint32_t uiBufferCount, const BufferPlan& plan,
                         uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn, LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    const LCD_STATUS params = DQMX_Drv_SetWinParams(g.bpp, g.frame_h, g.frame_v, g.view_h, g.view_v, g.x, g.y, eWin,
                                                    bIsLocalPathFIFO, eLocalIn, eLocalInSCS);
    if (params != LCD_SUCCESS)
        return params;
    LCDC& c = oLcdc;
    const uint32_t frame_bytes = c.m_uFrmHSz[eWin] * c.m_uFrmVSz[eWin] * c.m_uBytePerPixel[eWin];
    // Buffers closer together than a frame would draw into each other.
    if (plan.stride && plan.stride < frame_bytes)
        return LCD_INVALID_SIZE;

    if (eWin != WIN0 && clock_runs()) {
        write(blendeq(eWin), kBlendEq);
        write(rBLENDCON, 1);
    }
    lay_out_buffers(c.m_BufferInfo[eWin], uiBufferCount ? uiBufferCount : 1, plan, frame_bytes);
    return DQMX_Drv_InitWinRegs(eWin, 0, 0);
}

}  // namespace

LCD_STATUS DQMX_Drv_InitWin(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                            uint32_t uXOffset, uint32_t uYOffset, uint32_t uFbAddr, LCD_WINDOW eWin,
                            uint32_t uiBufferCount, uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                            LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    return DQMX_Drv_InitWin_FixedBufSize(eBpp, uFrameH, uFrameV, uViewH, uViewV, uXOffset, uYOffset, uFbAddr, 0, eWin,
                                         uiBufferCount, bIsLocalPathFIFO, eLocalIn, eLocalInSCS);
}

LCD_STATUS DQMX_Drv_InitWin_FixedBufSize(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH,
                                         uint32_t uViewV, uint32_t uXOffset, uint32_t uYOffset, uint32_t uFbAddr,
                                         uint32_t uBufSize, LCD_WINDOW eWin, uint32_t uiBufferCount,
                                         uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                                         LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    if (const LCD_STATUS s = window_set_up_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (uFbAddr == 0) {
        EdbgOutputDebugString("LCD: [ERROR] You MUST specify Frame buffer address!\r\n");
        return LCD_INVALID_POINTER;
    }
    if (const LCD_STATUS s = buffer_count_checked(uiBufferCount); s != LCD_SUCCESS)
        return s;
    return set_up_window({eBpp, uFrameH, uFrameV, uViewH, uViewV, uXOffset, uYOffset}, eWin, uiBufferCount,
                         {uFbAddr, uBufSize, nullptr}, bIsLocalPathFIFO, eLocalIn, eLocalInSCS);
}

LCD_STATUS DQMX_Drv_InitWinEx(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                              uint32_t uXOffset, uint32_t uYOffset, const uint32_t* puiBufferAddr, LCD_WINDOW eWin,
                              uint32_t uiBufferCount, uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                              LCD_LOCAL_COLOR_SPACE eLocalInSCS)
{
    if (const LCD_STATUS s = window_set_up_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (const LCD_STATUS s = buffer_count_checked(uiBufferCount); s != LCD_SUCCESS)
        return s;
    bool addresses_given = puiBufferAddr && uiBufferCount > 0;
    for (uint32_t i = 0; addresses_given && i < uiBufferCount; ++i)
        addresses_given = puiBufferAddr[i] != 0;
    if (!addresses_given) {
        EdbgOutputDebugString("LCD: [ERROR] Wrong buffer parameters!(%d:%d)\r\n", int(uiBufferCount),
                              puiBufferAddr ? 1 : 0);
        return LCD_INVALID_POINTER;
    }
    return set_up_window({eBpp, uFrameH, uFrameV, uViewH, uViewV, uXOffset, uYOffset}, eWin, uiBufferCount,
                         {0, 0, puiBufferAddr}, bIsLocalPathFIFO, eLocalIn, eLocalInSCS);
}

uint32_t dqmx::wincon_value()
{
    const LCDC& c = oLcdc;
    return c.m_uBppMode | c.m_uHawSwpMode | c.m_uWordSwpMode | c.m_uMaxBurstLen | c.m_uPerPixelBlending | c.m_uAlphaSel;
}

void dqmx::write_window_geometry(LCD_WINDOW w, uint32_t start, uint32_t end)
{
    const LCDC& c = oLcdc;
    const uint32_t size = (c.m_uViewHSz[w] * c.m_uViewVSz[w]) & kOsdSizeMask;
    if (w == WIN0)
        write(rVIDOSD0C, size);
    else if (w == WIN1 || w == WIN2)
        write(osd_d(w), size);
    write(start_addr(w), start);
    write(end_addr(w), end);
    write(page_reg(w), c.m_uPageWidth[w] | c.m_uOffsetSz[w] << 13);
    const uint32_t x = c.m_uLcdStX[w] & kCoordinateMask, y = c.m_uLcdStY[w] & kCoordinateMask;
    write(osd_a(w), x << 11 | y);
    write(osd_b(w),
          ((x + c.m_uViewHSz[w] - 1) & kCoordinateMask) << 11 | ((y + c.m_uViewVSz[w] - 1) & kCoordinateMask));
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
    with_all_shadow_protected([w = eWin, &fb] {
        if (w == WIN0) {
            write(rVIDW0ALPHA0, 0xFFFFFF);
            write(rVIDW0ALPHA1, 0xFFFFFF);
        } else {
            write(osd_c(w), 0xFFFFFF);
            write(alpha0(w), 0x0F0F0F);
            write(alpha1(w), 0x0F0F0F);
        }
        write(wincon(w), wincon_value());
        write_window_geometry(w, fb.uiBufferStartAddr[0], fb.uiBufferEndAddr[0]);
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
