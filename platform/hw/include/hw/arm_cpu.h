// The processor's own state that the boot chain programs: the CP15 system registers,
// the status register with its interrupt masks and mode, VFP control, and the cache,
// TLB and preload-engine maintenance operations. On the phone each is one instruction.
#pragma once

#include <cstdint>

enum class Cp15Reg : uint8_t {
    SCTLR,        // system control, c1 c0 0
    ACTLR,        // auxiliary control, c1 c0 1
    CPACR,        // coprocessor access control, c1 c0 2
    NSACR,        // non-secure access control, c1 c1 2
    TTBR0,        // translation table base 0, c2 c0 0
    TTBCR,        // translation table base control, c2 c0 2
    DACR,         // domain access control, c3 c0 0
    DFSR,         // data fault status, c5 c0 0
    IFSR,         // instruction fault status, c5 c0 1
    DFAR,         // fault address, c6 c0 0
    PAR,          // physical address, c7 c4 0
    DCACHE_LOCK,  // data cache lockdown, c9 c0 0
    ICACHE_LOCK,  // instruction cache lockdown, c9 c0 1
    L2_LOCK,      // L2 cache lockdown, c9 c0 0 (L2 view)
    L2_AUX,       // L2 auxiliary control, c9 c0 2
    DTLB_LOCK,    // c10 c0 0
    ITLB_LOCK,    // c10 c0 1
    NMRR,         // normal memory remap, c10 c2 1
    PLE_CHANNEL,  // preload engine channel, c11 c2 0
    PLE_CONTROL,  // c11 c4 0
    PLE_START,    // c11 c5 0
    PLE_LENGTH,   // c11 c7 0
    PLE_CONTEXT,  // c11 c15 0
    PLE_STATUS,   // c11 c8 0 (read: 0 idle, 3 running)
    PLE_LINES,    // c11 c1 0
    VBAR,         // vector base address, c12 c0 0
    FCSEIDR,      // FCSE process id, c13 c0 0
    MPLL_CTRL,    // implementation-defined c15 c12 0
    DEBUG_ID,     // cp14 c0 (debug identification)
    Count
};

// clang-format off
enum class CacheOp : uint8_t {
    InvalidateICache, InvalidateDCache, InvalidateBothCaches,
    InvalidateICacheLine, InvalidateDCacheLine, CleanDCacheLine, CleanInvalidateDCacheLine,
    PrefetchICacheLine,
    InvalidateDCacheSetWay, CleanDCacheSetWay, CleanInvalidateDCacheSetWay,
    InvalidateITlb, InvalidateDTlb, InvalidateBothTlbs, InvalidateITlbEntry, InvalidateDTlbEntry,
    DataSyncBarrier, PleStart, PleStop,
    Count
};
// clang-format on

// CPSR bits the boot chain touches.
constexpr uint32_t CPSR_I = 0x80;
constexpr uint32_t CPSR_F = 0x40;
constexpr uint32_t CPSR_MODE_MASK = 0x1F;
constexpr uint32_t CPSR_MODE_IRQ = 0x12;
constexpr uint32_t CPSR_MODE_SVC = 0x13;

uint32_t cp15_read(Cp15Reg reg);
void cp15_write(Cp15Reg reg, uint32_t value);
uint32_t cpsr_read();
void cpsr_write(uint32_t value);
// Loads the banked stack pointer of the current mode (a host stack on the host).
void cpu_set_stack(uintptr_t top);
uint32_t fpexc_read();
void fpexc_write(uint32_t value);
uint32_t fpscr_read();
void fpscr_write(uint32_t value);
void cpu_cache_op(CacheOp op, uint32_t operand);
// Translation table base 0: the level-1 table the MMU walks. It lives in the program's own
// data, so the host keeps the pointer itself rather than a 32-bit address.
void cpu_set_translation_table(const uint32_t* pL1PageTable);
void cpu_wait_for_interrupt();

// The processor branches to itself: nothing more happens but interrupts and timers.
[[noreturn]] void cpu_halt();
// The processor branches to the program of the boot chain that an earlier stage put into
// RAM at `address`, with `r8` in register r8. On the host the board hands the image there
// to the dynamic loader and calls its entry; bytes that are no program end the run.
[[noreturn]] void cpu_start_program(uint32_t address, uint32_t r8);
// Register r8 as the earlier stage left it.
uint32_t cpu_r8();
// A call of the code at `address`, a routine of the boot ROM: the first four arguments in
// r0 to r3, the others on the stack, the answer in r0.
uint32_t cpu_call(uint32_t address, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3 = 0, uint32_t a4 = 0,
                  uint32_t a5 = 0);
// Control passes for good to a program outside the system at `entry`, with r0 and r1 as
// its first two arguments. On the host the run ends there and reports the three values.
[[noreturn]] void cpu_branch_to(uint32_t entry, uint32_t r0, uint32_t r1);
