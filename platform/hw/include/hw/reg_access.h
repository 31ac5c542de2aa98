// Register and memory access as the boot chain sees it.
//
// On the phone these are volatile loads and stores and the empty counted loop of a
// busy wait; on the host they reach the board's device models, and a busy wait
// advances simulated time instead of spinning. No driver knows the difference.
#pragma once

#include <cstdint>

uint32_t reg_read32(uint32_t addr);
uint16_t reg_read16(uint32_t addr);
uint8_t reg_read8(uint32_t addr);
void reg_write32(uint32_t addr, uint32_t value);
void reg_write16(uint32_t addr, uint16_t value);
void reg_write8(uint32_t addr, uint8_t value);

// `bytes` (a multiple of four) between memory and consecutive 32-bit registers or buffer
// words, little-endian: the word copy loop that moves a device's buffer RAM.
void reg_read_words(uint32_t addr, void* dst, uint32_t bytes);
void reg_write_words(uint32_t addr, const void* src, uint32_t bytes);

inline void reg_set32(uint32_t addr, uint32_t bits) { reg_write32(addr, reg_read32(addr) | bits); }
inline void reg_clear32(uint32_t addr, uint32_t bits) { reg_write32(addr, reg_read32(addr) & ~bits); }

// An empty loop counted `iterations` times, as the calibrated delays run it.
void cpu_spin_loops(uint32_t iterations);

// A fixed RAM area by its physical address. The board maps the phone's RAM windows at
// their physical addresses, so the pointer is the address itself.
template <typename T>
inline T* phys_ptr(uint32_t addr)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(addr));
}
