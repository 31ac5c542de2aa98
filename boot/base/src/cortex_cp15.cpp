#include "base/cortex_cp15.h"

#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t SCTLR_MMU = 1u << 0;
constexpr uint32_t SCTLR_ALIGN = 1u << 1;
constexpr uint32_t SCTLR_DCACHE = 1u << 2;
constexpr uint32_t SCTLR_BRANCH_PREDICTION = 1u << 11;
constexpr uint32_t SCTLR_ICACHE = 1u << 12;
constexpr uint32_t SCTLR_VECTORED_IRQ = 1u << 24;
constexpr uint32_t SCTLR_ASYNC_BUS = 3u << 30;
constexpr uint32_t ACTLR_L2_ENABLE = 1u << 1;
constexpr uint32_t CPACR_VFP = 0x00300000u;
constexpr uint32_t CPACR_NEON = 0x00C00000u;
constexpr uint32_t NSACR_ALL = 0x73FFFu;
constexpr uint32_t PLE_TO_CACHE = 0x30000000u;
constexpr uint32_t PLE_FROM_CACHE = 0x70000000u;
constexpr uint32_t PLE_RUNNING = 3;
constexpr uint32_t PLE_IDLE = 0;
constexpr uint32_t MPLL_LOCK = 1u << 23;
constexpr uint32_t L2_WAYS = 8, L2_SETS = 1024;
constexpr uint32_t L2_LEVEL_FIELD = 2;  // cache level 2 in the set/way operand

void set_bits(Cp15Reg reg, uint32_t bits) { cp15_write(reg, cp15_read(reg) | bits); }
void clear_bits(Cp15Reg reg, uint32_t bits) { cp15_write(reg, cp15_read(reg) & ~bits); }
void cpsr_set(uint32_t bits) { cpsr_write(cpsr_read() | bits); }
void cpsr_clear(uint32_t bits) { cpsr_write(cpsr_read() & ~bits); }

void run_preload_engine(uint32_t addr, uint32_t control, uint32_t lines)
{
    cp15_write(Cp15Reg::PLE_CHANNEL, 0);
    cp15_write(Cp15Reg::PLE_CONTROL, control);
    cp15_write(Cp15Reg::PLE_START, addr & ~0x1Fu);
    cp15_write(Cp15Reg::PLE_LENGTH, lines << 6);
    cp15_write(Cp15Reg::PLE_CONTEXT, 0);
    cpu_cache_op(CacheOp::PleStart, 0);
    while (cp15_read(Cp15Reg::PLE_STATUS) != PLE_RUNNING) {
    }
    cpu_cache_op(CacheOp::PleStop, 0);
    while (cp15_read(Cp15Reg::PLE_STATUS) != PLE_IDLE) {
    }
}

}  // namespace

void CoEnableVectoredInt() { set_bits(Cp15Reg::SCTLR, SCTLR_VECTORED_IRQ); }
void CoDisableVectoredInt() { clear_bits(Cp15Reg::SCTLR, SCTLR_VECTORED_IRQ); }
void System_EnableVIC() { CoEnableVectoredInt(); }
void System_DisableVIC() { CoDisableVectoredInt(); }

void CoEnableIrq() { cpsr_clear(CPSR_I); }
void CoDisableIrq() { cpsr_set(CPSR_I); }
void CoEnableFiq() { cpsr_clear(CPSR_F); }
void CoDisableFiq() { cpsr_set(CPSR_F); }
void System_EnableIRQ() { CoEnableIrq(); }
void System_DisableIRQ() { CoDisableIrq(); }
void System_EnableFIQ() { CoEnableFiq(); }
void System_DisableFIQ() { CoDisableFiq(); }
void CoSetIF() { cpsr_set(CPSR_I | CPSR_F); }
void CoClrIF() { cpsr_clear(CPSR_I | CPSR_F); }
void CoWrIF(uint32_t value) { cpsr_write(value); }

void CoEnableBranchPrediction() { set_bits(Cp15Reg::SCTLR, SCTLR_BRANCH_PREDICTION); }
void System_EnableBP() { CoEnableBranchPrediction(); }
void System_DisableBP() { clear_bits(Cp15Reg::SCTLR, SCTLR_BRANCH_PREDICTION); }
void CoEnableICache() { set_bits(Cp15Reg::SCTLR, SCTLR_ICACHE); }
void System_EnableICache() { CoEnableICache(); }
void CoDisableICache() { clear_bits(Cp15Reg::SCTLR, SCTLR_ICACHE); }
void CoEnableDCache() { set_bits(Cp15Reg::SCTLR, SCTLR_DCACHE); }
void CoDisableDCache() { clear_bits(Cp15Reg::SCTLR, SCTLR_DCACHE); }
void CoEnableAlignFault() { set_bits(Cp15Reg::SCTLR, SCTLR_ALIGN); }
void CoDisableAlignFault() { clear_bits(Cp15Reg::SCTLR, SCTLR_ALIGN); }
void CoEnableMmu() { set_bits(Cp15Reg::SCTLR, SCTLR_MMU); }
void CoDisableMmu() { clear_bits(Cp15Reg::SCTLR, SCTLR_MMU); }
void CoSetFastBusMode() { clear_bits(Cp15Reg::SCTLR, SCTLR_ASYNC_BUS); }
void CoSetAsyncBusMode() { set_bits(Cp15Reg::SCTLR, SCTLR_ASYNC_BUS); }
void CoEnableL2Cache() { set_bits(Cp15Reg::ACTLR, ACTLR_L2_ENABLE); }
void CoDisableL2Cache() { clear_bits(Cp15Reg::ACTLR, ACTLR_L2_ENABLE); }
void CoEnableVfp() { set_bits(Cp15Reg::CPACR, CPACR_VFP); }
void CoEnableNeon() { set_bits(Cp15Reg::CPACR, CPACR_NEON); }

void System_WaitForInterrupt()
{
    cpu_cache_op(CacheOp::DataSyncBarrier, 0);
    cpu_wait_for_interrupt();
}
void CoWaitForInterrupt() { cpu_wait_for_interrupt(); }

void CoSetExceptonVectoerBase(uint32_t addr) { cp15_write(Cp15Reg::VBAR, addr); }
void System_SetExceptionVectorBase(uint32_t addr) { CoSetExceptonVectoerBase(addr); }
void CoSetTTBase(uint32_t addr) { cp15_write(Cp15Reg::TTBR0, addr); }
void CoSelTTBReg0() { cp15_write(Cp15Reg::TTBCR, 0); }
void CoSetDomain(uint32_t value) { cp15_write(Cp15Reg::DACR, value); }

void CoInvalidateICache() { cpu_cache_op(CacheOp::InvalidateICache, 0); }
void CoInvalidateDCache() { cpu_cache_op(CacheOp::InvalidateDCache, 0); }
void CoInvalidateBothCaches() { cpu_cache_op(CacheOp::InvalidateBothCaches, 0); }
void CoInvalidateICacheVA(uint32_t va) { cpu_cache_op(CacheOp::InvalidateICacheLine, va); }
void CoInvalidateDCacheVA(uint32_t va) { cpu_cache_op(CacheOp::InvalidateDCacheLine, va); }
void CoCleanDCacheVA(uint32_t va) { cpu_cache_op(CacheOp::CleanDCacheLine, va); }
void CoCleanAndInvalidateDCacheVA(uint32_t va) { cpu_cache_op(CacheOp::CleanInvalidateDCacheLine, va); }
void CoPrefetchICacheLineVA(uint32_t va) { cpu_cache_op(CacheOp::PrefetchICacheLine, va); }
void CoInvalidateDCacheIndex(uint32_t setWay) { cpu_cache_op(CacheOp::InvalidateDCacheSetWay, setWay); }
void CoCleanDCacheIndex(uint32_t setWay) { cpu_cache_op(CacheOp::CleanDCacheSetWay, setWay); }
void CoCleanAndInvalidateDCacheIndex(uint32_t setWay) { cpu_cache_op(CacheOp::CleanInvalidateDCacheSetWay, setWay); }
void CoInvalidateITlb() { cpu_cache_op(CacheOp::InvalidateITlb, 0); }
void CoInvalidateDTlb() { cpu_cache_op(CacheOp::InvalidateDTlb, 0); }
void CoInvalidateBothTlbs() { cpu_cache_op(CacheOp::InvalidateBothTlbs, 0); }
void CoInvalidateITlbVA(uint32_t va) { cpu_cache_op(CacheOp::InvalidateITlbEntry, va); }
void CoInvalidateDTlbVA(uint32_t va) { cpu_cache_op(CacheOp::InvalidateDTlbEntry, va); }

void CoSetDCacheLockdownBase(uint32_t value) { cp15_write(Cp15Reg::DCACHE_LOCK, value); }
void CoSetICacheLockdownBase(uint32_t value) { cp15_write(Cp15Reg::ICACHE_LOCK, value); }
void CoSetDTlbLockdown(uint32_t value) { cp15_write(Cp15Reg::DTLB_LOCK, value); }
void CoSetITlbLockdown(uint32_t value) { cp15_write(Cp15Reg::ITLB_LOCK, value); }
void CoLockL2Cache(uint32_t ways) { set_bits(Cp15Reg::L2_LOCK, ways); }
void CoUnLockL2Cache(uint32_t ways) { clear_bits(Cp15Reg::L2_LOCK, ways); }
void CoSetL2CacheAuxCrtlReg(uint32_t value) { cp15_write(Cp15Reg::L2_AUX, value); }
void CoSetL2CacheLines(uint32_t lines) { cp15_write(Cp15Reg::PLE_LINES, lines << 6); }
void CoCopyToL2Cache(uint32_t addr, uint32_t ctl, uint32_t lines)
{
    run_preload_engine(addr, ctl | PLE_TO_CACHE, lines);
}
void CoCopyFromL2Cache(uint32_t addr, uint32_t ctl, uint32_t lines)
{
    run_preload_engine(addr, ctl | PLE_FROM_CACHE, lines);
}
void CoStopPLE() { cpu_cache_op(CacheOp::PleStop, 0); }
void CoNonSecureAccCtrl() { cp15_write(Cp15Reg::NSACR, NSACR_ALL); }

uint32_t CoGetCacheSizeID() { return cp15_read(Cp15Reg::DEBUG_ID); }
uint32_t CoGetPAreg() { return cp15_read(Cp15Reg::PAR); }
uint32_t CoGetNormalMemRemapReg() { return cp15_read(Cp15Reg::NMRR); }
void CoSetProcessId(uint32_t value) { cp15_write(Cp15Reg::FCSEIDR, value); }
uint32_t CoReadDFSR() { return cp15_read(Cp15Reg::DFSR); }
uint32_t CoReadIFSR() { return cp15_read(Cp15Reg::IFSR); }
uint32_t CoReadFAR() { return cp15_read(Cp15Reg::DFAR); }

void CoSetMpll(uint32_t value)
{
    cp15_write(Cp15Reg::MPLL_CTRL, value | 0xC000u);
    while (!(cp15_read(Cp15Reg::MPLL_CTRL) & MPLL_LOCK)) {
    }
}

void CoStartL2Cache()
{
    CoDisableL2Cache();
    for (uint32_t way = 0; way < L2_WAYS; ++way)
        for (uint32_t set = 0; set < L2_SETS; ++set)
            CoInvalidateDCacheIndex(way << 29 | set << 6 | L2_LEVEL_FIELD);
    CoSetL2CacheAuxCrtlReg(0);
    CoEnableL2Cache();
}

namespace {

// The block routines move whole blocks of 32-bit words through phone RAM.
void copy_blocks(uint32_t dst, uint32_t src, uint32_t len, uint32_t block)
{
    uint32_t* d = phys_ptr<uint32_t>(dst);
    const uint32_t* s = phys_ptr<const uint32_t>(src);
    for (uint32_t n = len / block * (block / 4); n; --n)
        *d++ = *s++;
}

void fill_blocks(uint32_t dst, uint32_t len, uint32_t block, const uint32_t* pattern)
{
    uint32_t* d = phys_ptr<uint32_t>(dst);
    const uint32_t words = block / 4;
    for (uint32_t n = len / block; n; --n)
        for (uint32_t w = 0; w < words; ++w)
            *d++ = pattern[w];
}

constexpr uint32_t kZeroOnes[8] = {0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu};
constexpr uint32_t kOnesZero[4] = {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0};

}  // namespace

void burst8_memcpy(uint32_t dst, uint32_t src, uint32_t len) { copy_blocks(dst, src, len, 32); }
void burst2_memcpy(uint32_t dst, uint32_t src, uint32_t len) { copy_blocks(dst, src, len, 8); }

void burst4_memcpy_readonly(uint32_t src, uint32_t len)
{
    const volatile uint32_t* s = phys_ptr<const volatile uint32_t>(src);
    for (uint32_t n = len / 4; n; --n)
        (void)*s++;
}

void burst2_memcpy_writeonly(uint32_t dst, uint32_t len) { fill_blocks(dst, len, 8, kZeroOnes); }
void burst4_memcpy_writeonly(uint32_t dst, uint32_t len) { fill_blocks(dst, len, 16, kOnesZero); }
void burst8_memcpy_writeonly(uint32_t dst, uint32_t len) { fill_blocks(dst, len, 32, kZeroOnes); }
