#include "core/OAM.h"

#include "ftl/VLX1OAM.h"
#include "base/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t kDebugBufferSize = 1024;
uint32_t uTimeCount;
}  // namespace

void OAM_Memcpy(void* pDst, const void* pSrc, uint32_t nLen) { std::memcpy(pDst, pSrc, nLen); }
void OAM_Memset(void* pDst, uint8_t nV, uint32_t nLen) { std::memset(pDst, nV, nLen); }
int32_t OAM_Memcmp(const void* pSrc, const void* pDst, uint32_t nLen) { return std::memcmp(pSrc, pDst, nLen); }

void OAM_Debug(const char* pFmt, ...)
{
    static char szBuffer[kDebugBufferSize];
    va_list args;
    va_start(args, pFmt);
    std::vsnprintf(szBuffer, sizeof szBuffer, pFmt, args);
    va_end(args);
    EdbgOutputDebugString("%s", szBuffer);
}

uint32_t OAM_Pa2Va(uint32_t nPAddr) { return nPAddr; }
// No timer runs in the boot loader: each call is one tick later than the last.
uint32_t OAM_GetTime() { return ++uTimeCount; }
void OAM_ResetTimer() {}
void OAM_WaitNMSec(uint32_t) {}
void OAM_Idle() {}
uint32_t OAM_GetROLockFlag() { return 1; }
void* OAM_Malloc(uint32_t nSize) { return VLX_OAM_Malloc(nSize); }
void OAM_Free(void*) {}
bool OAM_AcquireSM(uint32_t) { return true; }
bool OAM_ReleaseSM(uint32_t) { return true; }
