// The boot loader's operating-system adaptation of the file-system stack: one task, no
// clock, no console, semaphores that never block, and memory from the flash layer's pool,
// which never takes anything back. Only the runtime library calls these.
#pragma once

#include <cstdarg>
#include <cstdint>

struct OAM_TIME {
    uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
using POAM_TIME = OAM_TIME*;

// The platform's semaphore object; the boot loader never creates one.
struct OAM_SEMAPHORE {
    uint32_t adwPlatform[10];
};

constexpr uint32_t OAM_PRINT_BUFFER_SIZE = 2048;

uint32_t OamGetCurrentTaskId();
uint32_t OamGetUid();
uint32_t OamGetGid();
void OamGetSystemTime(POAM_TIME pTime);
uint32_t OamGetMilliSec();
int32_t OamGetOffsetFromUtc();

uint32_t OamCreateSemaphore(OAM_SEMAPHORE* pHandle, uint32_t dwCount);
void OamDestroySemaphore(OAM_SEMAPHORE* pHandle);
uint32_t OamGetSemaphore(OAM_SEMAPHORE* pHandle);
uint32_t OamTryGetSemaphore(OAM_SEMAPHORE* pHandle);
uint32_t OamPutSemaphore(OAM_SEMAPHORE* pHandle);

int32_t OamInitMemory();
int32_t OamTerminateMemory();
void* OamAllocateMemory(uint32_t dwSize);
void OamFreeMemory(void* p);
void OamCopyMemory(void* pDst, const void* pSrc, uint32_t dwBytes);  // the areas must not overlap
void OamFillMemory(void* pDst, uint8_t value, uint32_t dwBytes);
int32_t OamCompareMemory(const void* p1, const void* p2, uint32_t dwBytes);

// Formatted into a buffer of each's own and not shown: the boot loader has no console.
int32_t OamPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t OamVprintf(const char* format, va_list ap);

uint32_t OamAtomicIncrement(uint32_t* p);
uint32_t OamAtomicDecrement(uint32_t* p);

// How far long work (a format, a check) has come. The boot loader shows nothing; a host
// tool may set a hook that draws it.
using OAM_PROGRESS_HOOK = void (*)(const char* psStep, uint32_t dwDone, uint32_t dwTotal, void* pUser);
void OamSetProgressHook(OAM_PROGRESS_HOOK pfnHook, void* pUser);
void OamReportProgress(const char* psStep, uint32_t dwDone, uint32_t dwTotal);

// There is no console input in the boot loader: always 0.
int OamGetChar();
int32_t OamGetInt();
