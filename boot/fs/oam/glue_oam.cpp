#include "fs/glue_oam.h"

#include <cstdio>
#include <cstring>

#include "ftl/VLX1OAM.h"
#include "fs/ess_ctype.h"
#include "fs/qtl4_time.h"

namespace {
constexpr uint32_t kOneTask = 0, kDefaultId = 0;
constexpr uint32_t kSemaphoreDone = 1;

char gszPrintf[OAM_PRINT_BUFFER_SIZE];
char gszVprintf[OAM_PRINT_BUFFER_SIZE];
}  // namespace

uint32_t OamGetCurrentTaskId() { return kOneTask; }
uint32_t OamGetUid() { return kDefaultId; }
uint32_t OamGetGid() { return kDefaultId; }

// The day of the week is left as the caller had it.
void OamGetSystemTime(POAM_TIME pTime)
{
    pTime->wYear = QXV_BOOT_DEFAULT_QTL4_YEAR;
    pTime->wMonth = QXV_BOOT_DEFAULT_QTL4_MONTH;
    pTime->wDay = QXV_BOOT_DEFAULT_QTL4_DAY;
    pTime->wHour = QXV_BOOT_DEFAULT_QTL4_HOUR;
    pTime->wMinute = QXV_BOOT_DEFAULT_QTL4_MINUTE;
    pTime->wSecond = QXV_BOOT_DEFAULT_QTL4_SECOND;
    pTime->wMilliseconds = QXV_BOOT_DEFAULT_QTL4_MILLISECOND;
}

uint32_t OamGetMilliSec() { return TmDateTimeToSeconds(&QXV_BOOT_DEFAULT_DATE_TIME); }
int32_t OamGetOffsetFromUtc() { return 0; }

uint32_t OamCreateSemaphore(OAM_SEMAPHORE*, uint32_t) { return kSemaphoreDone; }
void OamDestroySemaphore(OAM_SEMAPHORE*) {}
uint32_t OamGetSemaphore(OAM_SEMAPHORE*) { return kSemaphoreDone; }
uint32_t OamTryGetSemaphore(OAM_SEMAPHORE*) { return kSemaphoreDone; }
uint32_t OamPutSemaphore(OAM_SEMAPHORE*) { return kSemaphoreDone; }

int32_t OamInitMemory() { return 0; }
int32_t OamTerminateMemory() { return 0; }
void* OamAllocateMemory(uint32_t dwSize) { return VLX_OAM_Malloc(dwSize); }
void OamFreeMemory(void* p) { VLX_OAM_Free(p); }
void OamCopyMemory(void* pDst, const void* pSrc, uint32_t dwBytes) { VLX_OAM_Memcpy(pDst, pSrc, dwBytes); }
void OamFillMemory(void* pDst, uint8_t value, uint32_t dwBytes) { std::memset(pDst, value, dwBytes); }
int32_t OamCompareMemory(const void* p1, const void* p2, uint32_t dwBytes) { return std::memcmp(p1, p2, dwBytes); }

int32_t OamVprintf(const char* format, va_list ap) { return std::vsnprintf(gszVprintf, sizeof gszVprintf, format, ap); }

int32_t OamPrintf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int32_t n = std::vsnprintf(gszPrintf, sizeof gszPrintf, format, ap);
    va_end(ap);
    return n;
}

uint32_t OamAtomicIncrement(uint32_t* p) { return ++*p; }
uint32_t OamAtomicDecrement(uint32_t* p) { return --*p; }

namespace {
OAM_PROGRESS_HOOK g_pfnProgress = nullptr;
void* g_pProgressUser = nullptr;
}  // namespace

void OamSetProgressHook(OAM_PROGRESS_HOOK pfnHook, void* pUser)
{
    g_pfnProgress = pfnHook;
    g_pProgressUser = pUser;
}

void OamReportProgress(const char* psStep, uint32_t dwDone, uint32_t dwTotal)
{
    if (g_pfnProgress != nullptr)
        g_pfnProgress(psStep, dwDone, dwTotal, g_pProgressUser);
}

int OamGetChar() { return 0; }

// The conversion of the empty line that a console without input would give.
int32_t OamGetInt() { return ESS_Atoi(""); }
