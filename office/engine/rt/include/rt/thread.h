// Engine threads: the thread object with its fiber and list links, the main thread that
// stands for the UI's stack, events to wait on, countdowns, handles and thread slots.
// Thread objects and handles live in the event region (TqThreadMalloc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "rt/engine_context.h"
#include "rt/fiber.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

// The fixed parameters of a thread class.
struct FennikThreadTraits {
    uint8_t threadId;
    size_t stackSize;  // 0: the UI's own stack
};

constexpr size_t kConsumerStackSize = 65536;
constexpr size_t kWorkerStackSize = 131072;

// A completion callback that a running operation registers on its thread; called when the
// thread's main function ends, however it ends. Allocated from the heap pool; `new` gives
// null when the pool does, as engine allocations do, rather than throw off the fiber.
class CTerminateCallBack {
public:
    virtual void TerminateCallBack() = 0;
    virtual ~CTerminateCallBack() = default;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);
};

class FennikThreadImpl {
public:
    FennikThreadImpl(FennikThreadAppContext& context, const FennikThreadTraits& traits);
    virtual ~FennikThreadImpl();
    FennikThreadImpl(const FennikThreadImpl&) = delete;
    FennikThreadImpl& operator=(const FennikThreadImpl&) = delete;

    // The thread's main function.
    virtual void Run(FennikThreadAppContext& context) = 0;

    // Puts the thread on a list just before its head, so that it is reached last going
    // forward from the head; `Enqueue` also makes it the head.
    void EnqueueLast(FennikThreadImpl** list);
    void Enqueue(FennikThreadImpl** list);
    // Takes the thread off its list; the next one becomes head when it was the head.
    void Dequeue();
    void Dequeue_Fast();
    bool IsOn(FennikThreadImpl* const* list) const { return listHead == list; }

    // The first steps of a new fiber: back to the starter, then the main function.
    void RunHelper();

    FennikStandardFiber fiber;
    uint8_t terminateRequest = 0;
    TqThreadErrType errorType = kTqThreadErrStop;
    uint8_t running = 0;
    FennikThreadAppContext& context;
    FennikPMTTryHelper* innermostFrame = nullptr;
    FennikEscapeContext* escapeContext = nullptr;
    uint8_t threadId;
    CTerminateCallBack* completionCallback = nullptr;
    uint8_t yieldEnabled;
    FennikThreadImpl* resumer = nullptr;
    FennikThreadImpl* next = nullptr;
    FennikThreadImpl* prev = nullptr;
    FennikThreadImpl** listHead = nullptr;
};

// The thread object of the UI's own stack: no stack of its own, never yields by itself.
class FennikMainThread : public FennikThreadImpl {
public:
    explicit FennikMainThread(FennikThreadAppContext& owner) : FennikThreadImpl(owner, {0, 0}) {}
    void Run(FennikThreadAppContext&) override {}
};

// A wake-up signal a thread can wait on.
struct FennikEvent {
    uint8_t signalled = 0;
    uint8_t manualReset = 0;
    FennikThreadImpl* waitList = nullptr;
    FennikThreadAppContext* context = &Tqcontext;

    // Returns at once when signalled; otherwise the running thread sleeps until signalled.
    void Wait();
    void Signal();
};

struct FennikCountdown {
    FennikThreadAppContext& context;
    uint32_t startTick;
    uint32_t duration;
    FennikCountdown(FennikThreadAppContext& context, uint32_t milliseconds);
    bool Expired() const;
};

// A handle on a thread object; destroying it stops a running thread first.
struct FennikThread {
    FennikThreadAppContext* context;
    FennikThreadImpl* impl;
    void* memoryContext;
    ~FennikThread();
};

// A thread slot: owns one handle. Lives in static storage and is never destroyed.
struct fennik_auto_ptr {
    FennikThread* thread = nullptr;
    FennikThreadAppContext* context = &Tqcontext;
    FennikThread* get() const { return thread; }
    // Destroys the held handle (stopping its thread) and holds `replacement`.
    void reset(FennikThread* replacement = nullptr);
};

extern fennik_auto_ptr g_pGeneralThread;
extern fennik_auto_ptr g_pCacheThread;
extern fennik_auto_ptr g_pLongProcessThread;

// Placement on memory of the event region.
struct Fennik_New_Param {};
inline void* operator new(size_t, void* memory, Fennik_New_Param*) { return memory; }
inline void operator delete(void*, void*, Fennik_New_Param*) {}

// Destroys an object built in the event region and returns its memory.
template <class T>
void fennik_call_delete_obj(T* object)
{
    if (object != nullptr) {
        object->~T();
        TqThreadFree(object);
    }
}

// Builds a thread of class T (constructed from the context and `arguments`) with its
// handle in `slot`, after destroying the slot's previous thread. The thread does not run
// until RunThread. Null, the slot left empty, when the object, its stack or its handle
// cannot be had.
template <class T, class... Arguments>
FennikThread* MakeThread(FennikThreadAppContext& context, fennik_auto_ptr& slot, Arguments&&... arguments)
{
    slot.reset();
    void* memory = TqThreadMalloc(static_cast<int>(sizeof(T)));
    if (memory == nullptr) {
        return nullptr;
    }
    T* impl = new (memory, static_cast<Fennik_New_Param*>(nullptr)) T(context, std::forward<Arguments>(arguments)...);
    void* handle = impl->fiber.HasStack() ? TqThreadMalloc(static_cast<int>(sizeof(FennikThread))) : nullptr;
    if (handle == nullptr) {
        fennik_call_delete_obj(impl);
        return nullptr;
    }
    slot.reset(new (handle, static_cast<Fennik_New_Param*>(nullptr)) FennikThread{&context, impl, nullptr});
    return slot.thread;
}
