// A test body run on the engine's long-process fiber, one turn of the scheduler at a time,
// as the engine runs its commands; it can be stopped with an engine error between turns.
#pragma once

#include <functional>
#include <utility>

#include "rt/engine_context.h"
#include "rt/thread.h"
#include "rt/thread_manager.h"

namespace wordproc_testing {

class EngineFiber {
public:
    // The body must catch what it raises itself: nothing thrown may leave a fiber.
    explicit EngineFiber(std::function<void()> body)
    {
        handle_ = MakeThread<Body>(Tqcontext, g_pLongProcessThread, std::move(body));
        if (handle_ != nullptr) {
            Tqcontext.container.manager.RunThread(handle_);
        }
    }
    ~EngineFiber()
    {
        finish();
        g_pLongProcessThread.reset();
    }
    EngineFiber(const EngineFiber&) = delete;
    EngineFiber& operator=(const EngineFiber&) = delete;

    bool started() const { return handle_ != nullptr; }
    bool running() const { return B_IsThreadRunning(2) != 0; }
    // The body's next stretch up to its next yield; whether it still runs after it. (The
    // scheduler's own timeout runs on while no tick passes: one switch is one turn.)
    bool turn()
    {
        if (running()) {
            Tqcontext.container.manager.YieldThread_NoTimer(nullptr);
        }
        return running();
    }
    // An engine error raised in the body where it next resumes.
    void stop(TqThreadErrType type)
    {
        if (running()) {
            FennikThreadTerminate(Tqcontext, handle_, type);
        }
    }
    void finish()
    {
        for (int n = 0; n < 100000 && turn();) {
            ++n;
        }
    }

private:
    class Body : public FennikThreadImpl {
    public:
        Body(FennikThreadAppContext& owner, std::function<void()> body)
            : FennikThreadImpl(owner, {2, kWorkerStackSize}), body_(std::move(body))
        {}
        void Run(FennikThreadAppContext&) override { body_(); }

    private:
        std::function<void()> body_;
    };

    FennikThread* handle_ = nullptr;
};

}  // namespace wordproc_testing
