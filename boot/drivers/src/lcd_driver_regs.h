// The display controller's registers and bits as the driver's files share them, and the
// clock check every register operation starts with.
#pragma once

#include "drivers/lcd_driver.h"

#include <cstdint>

namespace dqmx {

// rVIDCON0
constexpr uint32_t kEnvidFrame = 1u << 0, kEnvid = 1u << 1, kClkSourceSclk = 1u << 2, kClkDivided = 1u << 4;
constexpr uint32_t kClkValShift = 6, kClkValMax = 0xFF, kClkValBits = kClkValMax << kClkValShift;
constexpr uint32_t kShadowUpdate = 1u << 14, kShadowLock = 1u << 15, kVidCon0Bit29 = 1u << 29;
// rWINSHMAP
constexpr uint32_t kAllShadowProtect = 0x7C00, kAllChannelEnables = 0x1F, kShadowProtectShift = 10;
// rWINCONn, rWINnMAP, rWnKEYCON0
constexpr uint32_t kWinEnable = 1u << 0, kColorMapEnable = 1u << 24, kKeyCon0Bit31 = 1u << 31;
constexpr uint32_t kHalfWordSwap = 0x10000, kWordSwap = 0x8000, kPerPixelBlending = 0x40;
constexpr uint32_t kFormatBits = 0xF << 2;
constexpr uint32_t kColourMask = 0xFFFFFF;

uint32_t read(uint32_t offset);
void write(uint32_t offset, uint32_t value);
void set_bits(uint32_t offset, uint32_t bits);
void clear_bits(uint32_t offset, uint32_t bits);
void put_bits(uint32_t offset, uint32_t bits, bool on);

bool clock_runs();
// Every register operation needs the display clock; `what` names the operation in the report.
bool clock_checked(const char* what = "[ERR] ");

// Window n's registers.
inline uint32_t wincon(uint32_t w) { return rWINCON0 + 4 * w; }
inline uint32_t osd_a(uint32_t w) { return rVIDOSD0A + 0x10 * w; }
inline uint32_t osd_b(uint32_t w) { return osd_a(w) + 4; }
inline uint32_t osd_c(uint32_t w) { return osd_a(w) + 8; }   // window 0: its size; windows 1-4: their alpha
inline uint32_t osd_d(uint32_t w) { return osd_a(w) + 12; }  // windows 1 and 2: their size
inline uint32_t start_addr(uint32_t w) { return rVIDW00ADD0B0 + 8 * w; }
inline uint32_t end_addr(uint32_t w) { return rVIDW00ADD1B0 + 8 * w; }
inline uint32_t page_reg(uint32_t w) { return rVIDW00ADD2 + 4 * w; }
inline uint32_t alpha0(uint32_t w) { return rVIDW0ALPHA0 + 8 * w; }
inline uint32_t alpha1(uint32_t w) { return rVIDW0ALPHA1 + 8 * w; }
inline uint32_t keycon0(uint32_t w) { return rW1KEYCON0 + 8 * (w - 1); }
inline uint32_t keycon1(uint32_t w) { return rW1KEYCON1 + 8 * (w - 1); }
inline uint32_t keyalpha(uint32_t w) { return rW1KEYALPHA + 4 * (w - 1); }
inline uint32_t winmap(uint32_t w) { return rWIN0MAP + 4 * w; }
inline uint32_t blendeq(uint32_t w) { return rBLENDEQ1 + 4 * (w - 1); }

// The pixel clock's divider from a display clock of `sclk_khz` towards `target_khz`:
// divided only when that takes more than 1 (CLKVAL 0 otherwise).
struct ClockDivider {
    uint32_t div, clkval, divided;
};
ClockDivider clock_divider(uint32_t sclk_khz, uint32_t target_khz);
inline uint32_t vidcon0_divider_bits(const ClockDivider& d)
{
    return d.clkval << kClkValShift | (d.divided ? kClkDivided : 0);
}

struct Format {
    CSPACE space;
    uint32_t bytes, bits, swap, alpha_sel, blending;
};
const Format* format_of(CSPACE space);
// The format window w was set up with, from its rWINCONn.
const Format* format_of_window(LCD_WINDOW w);

// A window's geometry as its set-up takes it.
struct WindowGeometry {
    CSPACE bpp;
    uint32_t frame_h, frame_v, view_h, view_v, x, y;
};
// rWINCONn as the last window parameters give it, enable off.
uint32_t wincon_value();
// A window's size, position, page width and offset from the state, with the buffer shown
// from `start` to `end`.
void write_window_geometry(LCD_WINDOW w, uint32_t start, uint32_t end);

// A window-level operation's common refusals: no such window, or the display clock off.
LCD_STATUS window_checked(LCD_WINDOW eWin);
// The same for the operations of windows 1-4 only (colour keys, blending factors).
LCD_STATUS upper_window_checked(LCD_WINDOW eWin);

// Keeps the controller from latching a half-written window set-up at a frame boundary.
template <typename Update>
void with_all_shadow_protected(Update update)
{
    DQMX_Drv_SetAllWinShadowP(1);
    update();
    DQMX_Drv_SetAllWinShadowP(0);
}

}  // namespace dqmx
