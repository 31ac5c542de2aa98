#include "drivers/lcd_driver.h"

#include "base/debug.h"
#include "lcd_driver_regs.h"

using namespace dqmx;

namespace {

// rWnKEYCON0
constexpr uint32_t kKeyBlend = 1u << 26, kKeyEnable = 1u << 25, kKeyDirCon = 1u << 24;
constexpr uint32_t kAlpha8Bit = 1u << 0;  // rBLENDCON
constexpr uint32_t kBlendFactorMax = 0x3F;
constexpr uint32_t kAlphaSelect = 1u << 1;  // rWINCONn, with per-pixel blending

bool fits_colour(uint32_t value) { return value <= kColourMask; }

}  // namespace

LCD_STATUS DQMX_Drv_SetColorKey(LCD_WINDOW eWin, uint32_t uDirCon, uint32_t uCompKey, uint32_t uColVal)
{
    if (const LCD_STATUS s = upper_window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (uDirCon > 1 || !fits_colour(uCompKey) || !fits_colour(uColVal))
        return LCD_INVALID_SIZE;
    const uint32_t kept = read(keycon0(eWin)) & (kKeyCon0Bit31 | kKeyBlend | kKeyEnable);
    write(keycon0(eWin), kept | (uDirCon ? kKeyDirCon : 0) | uCompKey);
    write(keycon1(eWin), uColVal);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetColorKeyOnOff(LCD_WINDOW eWin, uint32_t uOnOff)
{
    if (const LCD_STATUS s = upper_window_checked(eWin); s != LCD_SUCCESS)
        return s;
    put_bits(keycon0(eWin), kKeyEnable, uOnOff);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetColorKeyAlpha(LCD_WINDOW eWin, uint32_t uOnOff, uint32_t uKeyAlpha)
{
    if (const LCD_STATUS s = upper_window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (!fits_colour(uKeyAlpha))
        return LCD_INVALID_SIZE;
    write(keyalpha(eWin), uKeyAlpha);
    put_bits(keycon0(eWin), kKeyBlend, uOnOff);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetColorKeyAlphaClear(LCD_WINDOW eWin) { return DQMX_Drv_SetColorKeyAlpha(eWin, 0, 0); }

LCD_STATUS DQMX_Drv_SetColorKeyBlackOut(LCD_WINDOW eWin)
{
    const LCD_STATUS s = DQMX_Drv_SetColorKey(eWin, 1, 0, 0);
    return s == LCD_SUCCESS ? DQMX_Drv_SetColorKeyOnOff(eWin, 1) : s;
}

LCD_STATUS DQMX_Drv_SetAllWinColorKeyOnOff(uint32_t uOnOff)
{
    for (uint32_t w = WIN1; w <= WIN4; ++w)
        if (const LCD_STATUS s = DQMX_Drv_SetColorKeyOnOff(LCD_WINDOW(w), uOnOff); s != LCD_SUCCESS)
            return s;
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetAlpha(LCD_WINDOW eWin, uint32_t uOsdAlpha, uint32_t uAlpha0, uint32_t uAlpha1)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (eWin != WIN0)
        write(osd_c(eWin), uOsdAlpha);
    write(alpha0(eWin), uAlpha0);
    write(alpha1(eWin), uAlpha1);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetAlphaClear(LCD_WINDOW eWin) { return DQMX_Drv_SetAlpha(eWin, 0, 0, 0); }

LCD_STATUS DQMX_Drv_SetAlphaValWidth(uint32_t uWidth)
{
    if (uWidth != LCD_ALPHA_4BIT && uWidth != LCD_ALPHA_8BIT)
        return LCD_INVALID_VECTOR;
    if (!clock_checked())
        return LCD_FAIL;
    put_bits(rBLENDCON, kAlpha8Bit, uWidth == LCD_ALPHA_8BIT);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetBlendingEquation(LCD_WINDOW eWin, uint32_t uA, uint32_t uB, uint32_t uP, uint32_t uQ)
{
    if (const LCD_STATUS s = upper_window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (uA > kBlendFactorMax || uB > kBlendFactorMax || uP > kBlendFactorMax || uQ > kBlendFactorMax)
        return LCD_INVALID_SIZE;
    write(blendeq(eWin), uA | uB << 6 | uP << 12 | uQ << 18);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetBlendingType(LCD_WINDOW eWin, LCD_BLENDING_TYPE eType)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (eType != LCD_BLEND_PER_PLANE && eType != LCD_BLEND_PER_PIXEL)
        return LCD_INVALID_VECTOR;
    put_bits(wincon(eWin), kPerPixelBlending | kAlphaSelect, eType == LCD_BLEND_PER_PIXEL);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetColorMapOnOff(LCD_WINDOW eWin, uint32_t uOnOff)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    put_bits(winmap(eWin), kColorMapEnable, uOnOff);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetColorMapValue(LCD_WINDOW eWin, uint32_t uColour)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    if (!fits_colour(uColour))
        return LCD_INVALID_SIZE;
    write(winmap(eWin), (read(winmap(eWin)) & ~kColourMask) | uColour);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetAllWinColorMapOnOff(uint32_t uOnOff)
{
    for (uint32_t w = 0; w < LCD_WINDOWS; ++w)
        if (const LCD_STATUS s = DQMX_Drv_SetColorMapOnOff(LCD_WINDOW(w), uOnOff); s != LCD_SUCCESS)
            return s;
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetWinOnOffAll(uint32_t uWinMask)
{
    for (uint32_t w = 0; w < LCD_WINDOWS; ++w)
        if (const LCD_STATUS s = DQMX_Drv_SetWinOnOff((uWinMask >> w) & 1, LCD_WINDOW(w)); s != LCD_SUCCESS)
            return s;
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetAllWinOnOff(uint32_t uOnOff)
{
    return DQMX_Drv_SetWinOnOffAll(uOnOff ? (1u << LCD_WINDOWS) - 1 : 0);
}

LCD_STATUS DQMX_Drv_SetWinShadowP(LCD_WINDOW eWin, uint32_t uOnOff)
{
    if (const LCD_STATUS s = window_checked(eWin); s != LCD_SUCCESS)
        return s;
    put_bits(rWINSHMAP, 1u << (kShadowProtectShift + eWin), uOnOff);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_SetAllWinShadowP(uint32_t uOnOff)
{
    if (!clock_checked())
        return LCD_FAIL;
    put_bits(rWINSHMAP, kAllShadowProtect, uOnOff);
    put_bits(rVIDCON0, kShadowLock, uOnOff);
    return LCD_SUCCESS;
}

LCD_STATUS DQMX_Drv_UpdateShadowRegister()
{
    if (!clock_checked())
        return LCD_FAIL;
    if (read(rVIDCON0) & kShadowLock) {
        EdbgOutputDebugString("[LCD}[Err] Shadow Registers are Protected\r\n");
        return LCD_FAIL;
    }
    set_bits(rVIDCON0, kShadowUpdate);
    return LCD_SUCCESS;
}
