// What the flash layers' code shared with the operating system expects of an OS when it
// runs in the boot loader: byte helpers, a counting clock and no waiting.
#pragma once

#include <cstdint>

void OAM_Memcpy(void* pDst, const void* pSrc, uint32_t nLen);
void OAM_Memset(void* pDst, uint8_t nV, uint32_t nLen);
int32_t OAM_Memcmp(const void* pSrc, const void* pDst, uint32_t nLen);
void OAM_Debug(const char* pFmt, ...) __attribute__((format(printf, 1, 2)));
uint32_t OAM_Pa2Va(uint32_t nPAddr);
uint32_t OAM_GetTime();
void OAM_ResetTimer();
void OAM_WaitNMSec(uint32_t nNMSec);
void OAM_Idle();
uint32_t OAM_GetROLockFlag();
void* OAM_Malloc(uint32_t nSize);
void OAM_Free(void* pMem);
bool OAM_AcquireSM(uint32_t nHandle);
bool OAM_ReleaseSM(uint32_t nHandle);
