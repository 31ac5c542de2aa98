#include "rt_fixture.h"

#include "common/porting.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/event_queue.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"

namespace rt_testing {

uint32_t g_tick = 0;
std::vector<std::string> g_log;

FennikThread* StartScript(fennik_auto_ptr& slot, std::function<void()> script)
{
    FennikThread* handle = MakeThread<ScriptThread>(Tqcontext, slot, std::move(script));
    if (handle != nullptr) {
        Tqcontext.container.manager.RunThread(handle);
    }
    return handle;
}

ScriptThread* ScriptOf(fennik_auto_ptr& slot) { return static_cast<ScriptThread*>(slot.get()->impl); }

namespace {
uint32_t VirtualTick() { return g_tick; }
}  // namespace

void EngineRuntime::SetUp()
{
    porting::SetTickSource(VirtualTick);
    g_tick = 1000;
    g_log.clear();
    Tqcontext = FennikThreadAppContext{};
    g_FennikThreadAtom = FennikThreadAtom{};
    int memory = BGetAvailableMemSize();
    InitMemoryMap(memory);
    InitMemPool();
    FennikThreadMemInit();
    FennikEventMemInit();
    gpMemPool->budget = memory;
    ASSERT_EQ(InitThreadMgr(Tqcontext), 1);
}

void EngineRuntime::TearDown()
{
    CleanupThread(Tqcontext);
    CleanUpThreadMgr(Tqcontext);
    TqFlushEvent();
    FennikThreadMemFree();
    FennikEventMemFree();
    FennikHeapMemFree();
    FennikSysMemFree();
    EndMemPool();
    gFennikEngineHooks = {};
    porting::RefuseHeapRequest(0);
    porting::SetTickSource(nullptr);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << "a platform block was not returned";
}

}  // namespace rt_testing
