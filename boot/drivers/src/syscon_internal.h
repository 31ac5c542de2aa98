// What the clock and the power halves of the system-controller driver share.
#pragma once

#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

inline uint32_t SysCon_Read(uint32_t offset) { return reg_read32(SYSCON_BASE + offset); }
inline void SysCon_Write(uint32_t offset, uint32_t value) { reg_write32(SYSCON_BASE + offset, value); }
inline void SysCon_SetBits(uint32_t offset, uint32_t bits) { reg_set32(SYSCON_BASE + offset, bits); }
inline void SysCon_ClearBits(uint32_t offset, uint32_t bits) { reg_clear32(SYSCON_BASE + offset, bits); }
// Read-modify-write of one field: `field` is its mask in place, `value` the new bits in place.
inline void SysCon_WriteField(uint32_t offset, uint32_t field, uint32_t value)
{
    SysCon_Write(offset, (SysCon_Read(offset) & ~field) | (value & field));
}

// Polls until (register AND mask) == want, `delay_us` microseconds between polls, at
// most `polls` reads. False when it gave up.
bool SysCon_WaitFor(uint32_t offset, uint32_t mask, uint32_t want, uint32_t polls, uint32_t delay_us);

// The dashed frame of a time-out message: "\n\n" and the dashed line before the
// message, the dashed line and "\n\n" after it.
void SysCon_ErrFrameOpen(const char* dashes);
void SysCon_ErrFrameClose(const char* dashes);
constexpr const char* SYSCON_DASHES_CLOCK = "[SysCon]-------------------------- \r\n";
constexpr const char* SYSCON_DASHES_POWER = "[SysCon]-------------------------- \n\n";
