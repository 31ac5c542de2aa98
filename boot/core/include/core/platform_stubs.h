// Small services the platform's file-system and crypto code expect of the boot loader:
// byte helpers that carry their destination's size, a reallocation over the flash layer's
// pool, and the crypto parameters' release hooks and clock, which have nothing to do here.
#pragma once

#include <cstdint>

// Fill or copy `length` bytes, never more than `uBufferSize`, the size the caller gives
// for the destination.
void AcMemsetEx(void* pMem, int value, uint32_t length, uint32_t uBufferSize);
void AcMemcpyEx(void* pDest, const void* pSrc, uint32_t length, uint32_t uBufferSize);
int32_t AcMemcmp(const void* pMem1, const void* pMem2, uint32_t length);
// A new block of `size` bytes holding the first `size` bytes from `pMem` (none for a null
// block); the old block when the pool cannot give one.
void* MemReAllocTraceEx(uint32_t iHeap, void* pMem, uint32_t size, const char* szFileName);
void SWCECCFreeParam(void* pParam);
void SWCECCBefFreeParam(void* pParam);
// No clock runs in the boot loader: always 0.
uint32_t AcClock();
