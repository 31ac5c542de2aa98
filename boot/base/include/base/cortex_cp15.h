// Processor control: interrupt masks, system control bits, caches, TLBs, the L2 cache
// and its preload engine, VFP. Each routine is a few instructions on the phone.
#pragma once

#include <cstdint>

void System_EnableVIC();
void System_DisableVIC();
void System_EnableIRQ();
void System_DisableIRQ();
void System_EnableFIQ();
void System_DisableFIQ();
void System_EnableBP();
void System_DisableBP();
void System_EnableICache();
void System_WaitForInterrupt();
void System_SetExceptionVectorBase(uint32_t addr);

void CoEnableVectoredInt();
void CoDisableVectoredInt();
void CoEnableIrq();
void CoDisableIrq();
void CoEnableFiq();
void CoDisableFiq();
void CoSetIF();
void CoClrIF();
void CoWrIF(uint32_t value);
void CoEnableBranchPrediction();
void CoEnableICache();
void CoDisableICache();
void CoEnableDCache();
void CoDisableDCache();
void CoEnableAlignFault();
void CoDisableAlignFault();
void CoEnableMmu();
void CoDisableMmu();
void CoSetFastBusMode();
void CoSetAsyncBusMode();
void CoEnableL2Cache();
void CoDisableL2Cache();
void CoEnableVfp();
void CoEnableNeon();
void CoWaitForInterrupt();
void CoSetExceptonVectoerBase(uint32_t addr);
void CoSetTTBase(uint32_t addr);
void CoSelTTBReg0();
void CoSetDomain(uint32_t value);
void CoInvalidateICache();
void CoInvalidateDCache();
void CoInvalidateBothCaches();
void CoInvalidateICacheVA(uint32_t va);
void CoInvalidateDCacheVA(uint32_t va);
void CoCleanDCacheVA(uint32_t va);
void CoCleanAndInvalidateDCacheVA(uint32_t va);
void CoPrefetchICacheLineVA(uint32_t va);
void CoInvalidateDCacheIndex(uint32_t setWay);
void CoCleanDCacheIndex(uint32_t setWay);
void CoCleanAndInvalidateDCacheIndex(uint32_t setWay);
void CoInvalidateITlb();
void CoInvalidateDTlb();
void CoInvalidateBothTlbs();
void CoInvalidateITlbVA(uint32_t va);
void CoInvalidateDTlbVA(uint32_t va);
void CoSetDCacheLockdownBase(uint32_t value);
void CoSetICacheLockdownBase(uint32_t value);
void CoSetDTlbLockdown(uint32_t value);
void CoSetITlbLockdown(uint32_t value);
void CoLockL2Cache(uint32_t ways);
void CoUnLockL2Cache(uint32_t ways);
void CoSetL2CacheAuxCrtlReg(uint32_t value);
void CoSetL2CacheLines(uint32_t lines);
void CoCopyToL2Cache(uint32_t addr, uint32_t ctl, uint32_t lines);
void CoCopyFromL2Cache(uint32_t addr, uint32_t ctl, uint32_t lines);
void CoStopPLE();
void CoNonSecureAccCtrl();
uint32_t CoGetCacheSizeID();
uint32_t CoGetPAreg();
uint32_t CoGetNormalMemRemapReg();
void CoSetProcessId(uint32_t value);
void CoSetMpll(uint32_t value);
uint32_t CoReadDFSR();
uint32_t CoReadIFSR();
uint32_t CoReadFAR();
void CoStartL2Cache();

// Block transfers with multiple-register loads and stores; the length is a non-zero
// multiple of the block size (32, 8 or 16 bytes).
void burst8_memcpy(uint32_t dst, uint32_t src, uint32_t len);
void burst2_memcpy(uint32_t dst, uint32_t src, uint32_t len);
void burst4_memcpy_readonly(uint32_t src, uint32_t len);
void burst2_memcpy_writeonly(uint32_t dst, uint32_t len);
void burst4_memcpy_writeonly(uint32_t dst, uint32_t len);
void burst8_memcpy_writeonly(uint32_t dst, uint32_t len);
