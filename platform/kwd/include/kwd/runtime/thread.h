#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Internal {
class EventLoop;
}

namespace Kwd::Base::Runtime {

enum ThreadType {
    THREAD_TYPE_WORKER = 0,        // runs its own Run
    THREAD_TYPE_EVENT_DRIVEN = 1,  // runs an event loop: user events and timers
};

enum ThreadPriority { THREAD_PRIORITY_HIGH = 0, THREAD_PRIORITY_MID = 1, THREAD_PRIORITY_LOW = 2 };

// A platform thread. Start runs, on the new thread, OnStart, then Run when OnStart allowed it,
// then OnStop. A worker's Run is the subclass's; an event-driven thread's Run serves its loop
// until Stop, delivering SendUserEvent's events to OnUserEventReceivedN in order.
class Thread : public Object {
public:
    static constexpr long DEFAULT_STACK_SIZE = 64 * 1024;

    Thread();
    // Joins a thread still running; an event-driven one is stopped first.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    result Construct(ThreadType type = THREAD_TYPE_WORKER, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);
    result Construct(const String& name, ThreadType type = THREAD_TYPE_WORKER, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);

    result Start();
    // Ends an event-driven thread's loop after the event it is handling; a worker ends by
    // returning from Run or through Exit.
    result Stop();
    // E_INVALID_OPERATION on the thread itself.
    result Join();
    // Event-driven threads only (E_INVALID_OPERATION otherwise); the receiver owns `args`.
    result SendUserEvent(RequestId requestId, const Collection::IList* args);
    result GetExitCode(int& exitCode) const;
    const String& GetName() const { return name_; }

    virtual bool OnStart() { return true; }
    virtual void OnStop() {}
    virtual Object* Run();
    virtual void OnUserEventReceivedN(RequestId requestId, Collection::IList* args);

    static result Sleep(long milliseconds);
    static result Yield();
    // Ends the calling platform thread with the code (E_INVALID_OPERATION on another thread).
    static result Exit(int exitCode = 0);
    // The platform thread the caller runs on, or null (the application's own thread).
    static Thread* GetCurrentThread();

private:
    void Body();

    String name_;
    ThreadType type_ = THREAD_TYPE_WORKER;
    bool constructed_ = false;
    std::shared_ptr<Kwd::Internal::EventLoop> loop_;
    std::thread thread_;
    std::atomic<int> exitCode_{0};
};

}  // namespace Kwd::Base::Runtime
