// An engine run-time set up as start-up leaves it (pools, regions, the thread manager),
// on a tick the test drives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rt/thread_manager.h"

namespace rt_testing {

// The virtual tick the porting layer reads during a test.
extern uint32_t g_tick;
inline void Advance(uint32_t ms) { g_tick += ms; }

class EngineRuntime : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// An engine thread that runs a test's script, with an event to wait on.
class ScriptThread : public FennikThreadImpl {
public:
    ScriptThread(FennikThreadAppContext& owner, std::function<void()> body, uint8_t id = 2,
                 size_t stackSize = kWorkerStackSize)
        : FennikThreadImpl(owner, {id, stackSize}), script(std::move(body))
    {}
    void Run(FennikThreadAppContext&) override { script(); }

    std::function<void()> script;
    FennikEvent event;
};

// Makes a script thread in `slot` and starts it; it runs at the main fiber's next yield.
FennikThread* StartScript(fennik_auto_ptr& slot, std::function<void()> script);
ScriptThread* ScriptOf(fennik_auto_ptr& slot);

// What the scripts did, in order.
extern std::vector<std::string> g_log;
inline void Log(std::string line) { g_log.push_back(std::move(line)); }

// Logs when a scope is left, however it is left.
struct LogOnExit {
    std::string line;
    ~LogOnExit() { Log(line); }
};

}  // namespace rt_testing
