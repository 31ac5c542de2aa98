// The thread API: no thread service exists on this platform, and every call says so.
#include "common/pl_results.h"
#include "common/plx.h"

namespace {

tqResult ByFirstArgument(uint32_t first) { return first != 0 ? pl::kFailed : pl::kNotSupported; }

}  // namespace

extern "C" {

tqResult plx_IThreadCreate(void*, int, uint32_t* thread)
{
    if (thread == nullptr) {
        return pl::kBadArgument;
    }
    *thread = 0;
    return pl::kNotSupported;
}

tqResult plx_IThreadStart(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadDestroy(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadSleep(int) { return pl::kNotSupported; }
tqResult plx_IThreadYield() { return pl::kFailed; }
tqResult plx_IThreadGetCurrent(uint32_t* thread) { return thread != nullptr ? pl::kFailed : pl::kNotSupported; }
tqResult plx_IThreadSetPrivateData(uint32_t thread, void*) { return ByFirstArgument(thread); }

tqResult plx_IThreadGetPrivateData(uint32_t thread, void** data)
{
    if (thread == 0) {
        return pl::kNotSupported;
    }
    return data == nullptr ? pl::kBadArgument : pl::kFailed;
}

tqResult plx_IThreadInterrupt(uint32_t thread, uint32_t) { return ByFirstArgument(thread); }
tqResult plx_IThreadGetLastInterruptCondition(uint32_t* condition)
{
    return condition != nullptr ? pl::kFailed : pl::kBadArgument;
}
tqResult plx_IThreadMutexGlobalMutex(uint32_t* mutex)
{
    return mutex != nullptr ? pl::kNotSupported : pl::kBadArgument;
}
tqResult plx_IThreadMutexCreate(uint32_t* mutex) { return mutex != nullptr ? pl::kNotSupported : pl::kBadArgument; }
tqResult plx_IThreadMutexDestroy(uint32_t) { return pl::kOk; }
tqResult plx_IThreadMutexLock(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadMutexTrylock(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadMutexUnlock(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadCondCreate(uint32_t* condition)
{
    return condition != nullptr ? pl::kNotSupported : pl::kBadArgument;
}
tqResult plx_IThreadCondDestroy(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadCondWait(uint32_t, uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadCondTimedWait(uint32_t, uint32_t, int) { return pl::kNotSupported; }
tqResult plx_IThreadCondSignal(uint32_t) { return pl::kNotSupported; }
tqResult plx_IThreadCondBroadcast(uint32_t condition) { return ByFirstArgument(condition); }

}  // extern "C"
