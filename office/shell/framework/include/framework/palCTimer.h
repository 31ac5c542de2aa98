// The layer's timers (class id 4119): every one rides on the one 10 ms platform timer of the
// shell's timer manager, which decides on each tick which are due and calls them from the
// shell's event loop, by priority class and then in order of registration.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/pl_timer.h"
#include "common/tqObList.h"

class palCShell;
class palCTimer;

using PAL_TIMER_CALLBACK = unsigned int (*)(void* data);

class efITimer : public common_IUnknown {
public:
    virtual tqResult SetTimer(unsigned interval, PAL_TIMER_CALLBACK callback, void* data, unsigned priority,
                              unsigned unused) = 0;
    virtual tqResult KillTimer() = 0;
    virtual int IsRunning() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
};

// One registered timer's state in the manager.
struct palCTimerRun {
    TQPOSITION node;
    uint32_t elapsed;
    uint32_t remaining;
    palCTimer* timer;
    uint8_t queued;
    uint8_t started;
};

class palCTimer final : public efITimer {
public:
    static constexpr ECLSID kClassId = 4119;
    palCTimer() { Init(1); }
    ~palCTimer() override;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult SetTimer(unsigned interval, PAL_TIMER_CALLBACK callback, void* data, unsigned priority,
                      unsigned unused) override;
    tqResult KillTimer() override;
    int IsRunning() override { return 0; }
    int Pause() override { return 0; }
    int Resume() override { return 0; }
    void Init(uint8_t priority);
    void Dispatch();

    uint32_t interval = 0;
    uint8_t priority = 1;
    uint32_t repeat = 0;
    palCTimerRun* run = nullptr;

private:
    PAL_TIMER_CALLBACK callback_ = nullptr;
    void* data_ = nullptr;
    int32_t refs_ = 0;
};

class palCTimerMngr {
public:
    static constexpr uint32_t kTickPeriod = 10;
    explicit palCTimerMngr(palCShell* shell);
    ~palCTimerMngr();
    palCTimerMngr(const palCTimerMngr&) = delete;
    palCTimerMngr& operator=(const palCTimerMngr&) = delete;

    // False when the heap refused the timer's place: it will not run.
    bool Register(palCTimer* timer);
    void Unregister(palCTimer* timer);
    void ResetTimer();
    int MakeRunList();
    void AddRunTimer(tqPtrList* list, uint32_t elapsed);
    tqResult DispatchTimer(uint32_t id);
    void OnTimer(PL_TIMER handle, unsigned interval);
    static void OnTimerCB(PL_TIMER handle, unsigned interval, void* context);
    void ReleaseTimer(palCTimerRun* run);
    int GetTimerCount() const;
    void GarbageCollect();
    void DestroyTimer();
    void RemoveAllList(tqPtrList* list);

    bool PlatformTimerRuns() const { return platformTimer_ != nullptr; }
    uint32_t Id() const { return id_; }

private:
    PL_TIMER platformTimer_ = nullptr;
    int32_t tickPeriod_ = -1;
    int32_t startedPeriod_ = -1;
    uint32_t lastTick_ = 0;
    uint8_t dispatching_ = 0;
    uint32_t dispatchCount_ = 0;
    tqPtrList classes_[3] = {tqPtrList(5), tqPtrList(10), tqPtrList(5)};
    tqPtrList due_;
    palCShell* shell_;
    // The 32-bit word the timer event carries for this manager (its platform handle is a host
    // pointer).
    uint32_t id_;
};
