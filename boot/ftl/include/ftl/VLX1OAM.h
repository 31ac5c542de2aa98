// OS adaptation of the flash layers in the boot loader: memory from two fixed areas that
// are never given back, byte helpers, and stubs for the threads, events, timers and
// interrupts a boot loader does not have.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

constexpr uint32_t VLX_OAM_POOL_BASE = 0x4F200000u;
constexpr uint32_t VLX_OAM_POOL_SIZE = 0x400000u;
constexpr uint32_t VLX_OAM_EXT_POOL_WORDS = 65536;
constexpr uint32_t VLX_OAM_TRUE = 1;

VLXResult VLX_OAM_Init();
void VLX_OAM_InitMemStat();
void VLX_OAM_GetMemStat(uint32_t* pnHeapUsage, uint32_t* pnNumOfMemReqs);
void VLX_OAM_SetMResetPoint(uint32_t nMemChunkID);
void VLX_OAM_ResetMalloc(uint32_t nMemChunkID, uint32_t bReset);
void* VLX_OAM_Malloc(uint32_t nSize);
void* VLX_OAM_MallocExt(uint32_t nPDev, uint32_t nSize, uint32_t nMemType);
void VLX_OAM_Free(void* pMem);
void VLX_OAM_FreeExt(uint32_t nPDev, void* pMem, uint32_t nMemType);
uint32_t VLX_OAM_CreateSM(uint32_t* pHandle, uint32_t nLayer);
uint32_t VLX_OAM_DestroySM(uint32_t nHandle, uint32_t nLayer);
uint32_t VLX_OAM_AcquireSM(uint32_t nHandle, uint32_t nLayer);
uint32_t VLX_OAM_ReleaseSM(uint32_t nHandle, uint32_t nLayer);
int32_t VLX_OAM_Memcmp(const void* pSrc, const void* pDst, uint32_t nLen);
void VLX_OAM_Memset(void* pDst, uint8_t nV, uint32_t nLen);
void VLX_OAM_Memcpy(void* pDst, const void* pSrc, uint32_t nLen);
uint32_t VLX_OAM_Pa2Va(uint32_t nPAddr);
void VLX_OAM_WaitNMSec(uint32_t nNMSec);
uint32_t VLX_OAM_GetROLockFlag();
VLXResult VLX_OAM_InitInt(uint32_t nLogIntId);
VLXResult VLX_OAM_DeinitInt(uint32_t nLogIntId);
VLXResult VLX_OAM_ClrNDisableInt(uint32_t nLogIntId);
VLXResult VLX_OAM_ClrNEnableInt(uint32_t nLogIntId);
uint32_t VLX_OAM_CreateEvent(uint32_t* pHandle);
uint32_t VLX_OAM_DeleteEvent(uint32_t nHandle);
uint32_t VLX_OAM_SendEvent(uint32_t nHandle);
uint32_t VLX_OAM_ReceiveEvent(uint32_t nHandle);
void VLX_OAM_StartTimer();
void VLX_OAM_StopTimer();
uint32_t VLX_OAM_GetElapsedTime();
VLXResult VLX_OAM_InitDMA();
VLXResult VLX_OAM_ReadDMA(uint32_t nDst, uint32_t nSrc, uint32_t nSize);
VLXResult VLX_OAM_WriteDMA(uint32_t nDst, uint32_t nSrc, uint32_t nSize);

// True when a block handed out by the pools is 4-byte aligned, as the layers require.
inline bool VLX_OAM_IsAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3u) == 0; }

// The pools hand out 4-byte aligned blocks, enough on the phone. A record of type T that
// holds host pointers asks for VLX_OAM_AlignSlack<T>() bytes more and is moved up to its own
// alignment inside the block (null stays null).
template <typename T>
constexpr uint32_t VLX_OAM_AlignSlack()
{
    return alignof(T) > 4 ? uint32_t(alignof(T) - 4) : 0;
}
template <typename T>
T* VLX_OAM_AlignFor(void* p)
{
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1);
    return p ? reinterpret_cast<T*>(a) : nullptr;
}
