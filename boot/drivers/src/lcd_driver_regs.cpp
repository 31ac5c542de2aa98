#include "lcd_driver_regs.h"

#include "base/debug.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

namespace dqmx {

uint32_t read(uint32_t offset) { return reg_read32(DQMX_BASE + offset); }
void write(uint32_t offset, uint32_t value) { reg_write32(DQMX_BASE + offset, value); }
void set_bits(uint32_t offset, uint32_t bits) { write(offset, read(offset) | bits); }
void clear_bits(uint32_t offset, uint32_t bits) { write(offset, read(offset) & ~bits); }
void put_bits(uint32_t offset, uint32_t bits, bool on) { on ? set_bits(offset, bits) : clear_bits(offset, bits); }

bool clock_runs() { return SysCon_Drv_IsClockGating(SYSCON_DQMX) == 1; }

bool clock_checked(const char* what)
{
    if (clock_runs())
        return true;
    EdbgOutputDebugString("%sLCD clock(SYSCON_DQMX) is off\r\n", what);
    return false;
}

LCD_STATUS window_checked(LCD_WINDOW eWin)
{
    if (eWin > WIN4)
        return LCD_INVALID_VECTOR;
    return clock_checked() ? LCD_SUCCESS : LCD_FAIL;
}

LCD_STATUS upper_window_checked(LCD_WINDOW eWin) { return eWin == WIN0 ? LCD_INVALID_VECTOR : window_checked(eWin); }

}  // namespace dqmx
