#include "rt_fixture.h"

#include "porting/host_seams.h"
#include "rt/engine_hooks.h"
#include "rt/testing/engine_floor.h"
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
    StartEngineFloor();
    ASSERT_EQ(Tqcontext.container.manager.threadsEnabled, 1);
}

void EngineRuntime::TearDown()
{
    StopEngineFloor();
    gFennikEngineHooks = {};
    porting::RefuseHeapRequest(0);
    porting::SetTickSource(nullptr);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << "a platform block was not returned";
}

}  // namespace rt_testing
