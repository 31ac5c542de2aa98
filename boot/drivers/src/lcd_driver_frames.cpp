#include "drivers/lcd_driver.h"

#include "base/debug.h"
#include "hw/reg_access.h"
#include "lcd_driver_regs.h"

#include <cstring>

using namespace dqmx;

namespace {

void show_buffer(LCD_WINDOW eWin, uint32_t start, uint32_t end)
{
    DQMX_Drv_SetWinShadowP(eWin, 1);
    write(start_addr(eWin), start);
    write(end_addr(eWin), end);
    DQMX_Drv_SetWinShadowP(eWin, 0);
}

void release_shown_buffer(LCD_FB_INFO& fb)
{
    if (fb.uiDisplayingBuffer >= 0)
        fb.uiBufferState[fb.uiDisplayingBuffer] = LCD_BUFFER_AVAILABLE;
    fb.uiDisplayingBuffer = -1;
}

WindowGeometry geometry_of(LCD_WINDOW w, const Format& f)
{
    const LCDC& c = oLcdc;
    return {f.space, c.m_uFrmHSz[w], c.m_uFrmVSz[w], c.m_uViewHSz[w], c.m_uViewVSz[w], c.m_uLcdStX[w], c.m_uLcdStY[w]};
}

uint32_t line_bytes(LCD_WINDOW w) { return oLcdc.m_uFrmHSz[w] * oLcdc.m_uBytePerPixel[w]; }

// Takes a new geometry through the set-up's checks and rewrites the window's registers,
// leaving it on or off as it was; a refused change leaves the state untouched. The shown
// part starts (src_x, src_y) pixels into the frame.
LCD_STATUS change_window(LCD_WINDOW w, const WindowGeometry& g, uint32_t src_x = 0, uint32_t src_y = 0)
{
    LCDC& c = oLcdc;
    const LCDC before = c;
    const uint32_t local = w < LCD_LOCAL_WINDOWS ? c.m_bIsLocalCalled[w] : 0;
    const LCD_STATUS s =
        DQMX_Drv_SetWinParams(g.bpp, g.frame_h, g.frame_v, g.view_h, g.view_v, g.x, g.y, w, local,
                              local ? c.m_eLocalIn[w] : LOCAL_IN_NONE, local ? c.m_uLocalInColorSpace[w] : LOCALIN_RGB);
    if (s != LCD_SUCCESS) {
        c = before;
        return s;
    }
    LCD_FB_INFO& fb = c.m_BufferInfo[w];
    const uint32_t frame_bytes = line_bytes(w) * c.m_uFrmVSz[w];
    for (uint32_t i = 0; i < fb.uiBufferCount; ++i) {
        fb.uiBufferEndAddr[i] = fb.uiBufferStartAddr[i] + frame_bytes;
        fb.uiImgStartAddr[i] = fb.uiBufferStartAddr[i] + src_y * line_bytes(w) + src_x * c.m_uBytePerPixel[w];
    }
    const uint32_t shown = fb.uiDisplayingBuffer >= 0 ? uint32_t(fb.uiDisplayingBuffer) : 0;
    with_all_shadow_protected([&] {
        write(wincon(w), wincon_value() | (read(wincon(w)) & kWinEnable));
        write_window_geometry(w, fb.uiImgStartAddr[shown], fb.uiBufferEndAddr[shown]);
    });
    return LCD_SUCCESS;
}

// The refusals every change shares: no such window, no clock, or a window never set up.
const Format* changeable_window(LCD_WINDOW w, LCD_STATUS& status)
{
    status = window_checked(w);
    if (status != LCD_SUCCESS)
        return nullptr;
    const Format* f = format_of_window(w);
    if (!f || oLcdc.m_BufferInfo[w].uiBufferCount == 0)
        status = LCD_UNAVAILABLE;
    return f;
}

}  // namespace

LCD_STATUS DQMX_Drv_SetActiveFrameBuf(LCD_WINDOW eWin, uint32_t uiBufferIndex)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    LCD_FB_INFO& fb = oLcdc.m_BufferInfo[eWin];
    if (uiBufferIndex >= fb.uiBufferCount)
        return LCD_INVALID_VECTOR;
    show_buffer(eWin, fb.uiImgStartAddr[uiBufferIndex], fb.uiBufferEndAddr[uiBufferIndex]);
    release_shown_buffer(fb);
    fb.uiBufferState[uiBufferIndex] = LCD_BUFFER_DISPLAYING;
    fb.uiDisplayingBuffer = int32_t(uiBufferIndex);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetActiveFrameBufEx(LCD_WINDOW eWin, uint32_t uStartAddr, uint32_t uEndAddr)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (uStartAddr == 0)
        return LCD_INVALID_POINTER;
    if (uEndAddr <= uStartAddr)
        return LCD_INVALID_SIZE;
    show_buffer(eWin, uStartAddr, uEndAddr);
    release_shown_buffer(oLcdc.m_BufferInfo[eWin]);
    return LCD_SUCCESS;
}

int32_t DQMX_Drv_GetFreeBufIndex(LCD_WINDOW eWin)
{
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    const LCD_FB_INFO& fb = oLcdc.m_BufferInfo[eWin];
    for (uint32_t i = 0; i < fb.uiBufferCount; ++i)
        if (fb.uiBufferState[i] == LCD_BUFFER_AVAILABLE)
            return int32_t(i);
    EdbgOutputDebugString("LCD: [ERROR] Cannot find any available frame buffer!\r\n");
    return LCD_FAIL;
}

LCD_STATUS DQMX_Drv_GetFbAddr(LCD_WINDOW eWin, uint32_t* puStartAddr, uint32_t* puEndAddr)
{
    if (!puStartAddr || !puEndAddr)
        return LCD_INVALID_POINTER;
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    *puStartAddr = read(start_addr(eWin));
    *puEndAddr = read(end_addr(eWin));
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetFrameEx(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                               uint32_t uXOffset, uint32_t uYOffset)
{
    LCD_STATUS s;
    const Format* f = changeable_window(eWin, s);
    if (s != LCD_SUCCESS)
        return s;
    return change_window(eWin, {f->space, uFrameH, uFrameV, uViewH, uViewV, uXOffset, uYOffset});
}

LCD_STATUS DQMX_Drv_SetViewPosOnLcd(LCD_WINDOW eWin, uint32_t uXOffset, uint32_t uYOffset)
{
    return DQMX_Drv_SetViewPosOnLcdEx(eWin, oLcdc.m_uViewHSz[eWin % LCD_WINDOWS], oLcdc.m_uViewVSz[eWin % LCD_WINDOWS],
                                      uXOffset, uYOffset);
}

LCD_STATUS DQMX_Drv_SetViewPosOnLcdEx(LCD_WINDOW eWin, uint32_t uViewH, uint32_t uViewV, uint32_t uXOffset,
                                      uint32_t uYOffset)
{
    const uint32_t w = eWin % LCD_WINDOWS;
    return DQMX_Drv_SetFrameEx(eWin, oLcdc.m_uFrmHSz[w], oLcdc.m_uFrmVSz[w], uViewH, uViewV, uXOffset, uYOffset);
}

LCD_STATUS DQMX_Drv_SetFrameSize(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV)
{
    const uint32_t w = eWin % LCD_WINDOWS;
    return DQMX_Drv_SetFrameSizeEx(eWin, uFrameH, uFrameV, oLcdc.m_uViewHSz[w], oLcdc.m_uViewVSz[w]);
}

LCD_STATUS DQMX_Drv_SetFrameSizeEx(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH,
                                   uint32_t uViewV)
{
    const uint32_t w = eWin % LCD_WINDOWS;
    return DQMX_Drv_SetFrameEx(eWin, uFrameH, uFrameV, uViewH, uViewV, oLcdc.m_uLcdStX[w], oLcdc.m_uLcdStY[w]);
}

LCD_STATUS DQMX_Drv_SetWinSize(LCD_WINDOW eWin, uint32_t uViewH, uint32_t uViewV)
{
    return DQMX_Drv_SetViewPosOnLcdEx(eWin, uViewH, uViewV, oLcdc.m_uLcdStX[eWin % LCD_WINDOWS],
                                      oLcdc.m_uLcdStY[eWin % LCD_WINDOWS]);
}

LCD_STATUS DQMX_Drv_SetBppEx(LCD_WINDOW eWin, CSPACE eBpp)
{
    LCD_STATUS s;
    const Format* f = changeable_window(eWin, s);
    if (s != LCD_SUCCESS)
        return s;
    WindowGeometry g = geometry_of(eWin, *f);
    g.bpp = eBpp;
    return change_window(eWin, g);
}

LCD_STATUS DQMX_Drv_DisplayPartialArea(LCD_WINDOW eWin, uint32_t uSrcX, uint32_t uSrcY, uint32_t uViewH,
                                       uint32_t uViewV, uint32_t uXOffset, uint32_t uYOffset)
{
    LCD_STATUS s;
    const Format* f = changeable_window(eWin, s);
    if (s != LCD_SUCCESS)
        return s;
    WindowGeometry g = geometry_of(eWin, *f);
    // A part reaching past the frame would show memory beyond the buffer.
    if (uSrcX > g.frame_h || uViewH > g.frame_h - uSrcX || uSrcY > g.frame_v || uViewV > g.frame_v - uSrcY)
        return LCD_INVALID_SIZE;
    g.view_h = uViewH;
    g.view_v = uViewV;
    g.x = uXOffset;
    g.y = uYOffset;
    return change_window(eWin, g, uSrcX, uSrcY);
}

LCD_STATUS DQMX_Drv_Draw(LCD_WINDOW eWin, uint32_t uiBufferIndex, uint32_t uImgAddr, uint32_t uImgH, uint32_t uImgV)
{
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    const LCDC& c = oLcdc;
    const LCD_FB_INFO& fb = c.m_BufferInfo[eWin];
    if (uiBufferIndex >= fb.uiBufferCount)
        return LCD_INVALID_VECTOR;
    if (uImgAddr == 0)
        return LCD_INVALID_POINTER;
    if (uImgH > c.m_uFrmHSz[eWin] || uImgV > c.m_uFrmVSz[eWin]) {
        EdbgOutputDebugString("Error Image is bigger than the buffer::Use virtual screen\n");
        return LCD_INVALID_SIZE;
    }
    const uint32_t bytes = c.m_uBytePerPixel[eWin];
    for (uint32_t line = 0; line < uImgV; ++line)
        std::memcpy(phys_ptr<uint8_t>(fb.uiBufferStartAddr[uiBufferIndex] + line * line_bytes(eWin)),
                    phys_ptr<const uint8_t>(uImgAddr + line * uImgH * bytes), size_t{uImgH} * bytes);
    return LCD_SUCCESS;
}
