#include "rt/testing/engine_floor.h"

#include "common/porting.h"
#include "rt/engine_context.h"
#include "rt/event_queue.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace rt_testing {

void StartEngineFloor()
{
    Tqcontext = FennikThreadAppContext{};
    g_FennikThreadAtom = FennikThreadAtom{};
    StartHeapPool(BGetAvailableMemSize());
    FennikThreadMemInit();
    FennikEventMemInit();
    InitThreadMgr(Tqcontext);
}

void StopEngineFloor()
{
    CleanupThread(Tqcontext);
    CleanUpThreadMgr(Tqcontext);
    TqFlushEvent();
    FennikThreadMemFree();
    FennikEventMemFree();
    StopHeapPool();
}

}  // namespace rt_testing
