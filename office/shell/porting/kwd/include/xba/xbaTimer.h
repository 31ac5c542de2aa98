// One platform timer that repeats: it calls back and starts again from its own expiry, until
// it is paused or destroyed (also from inside its call-back).
#pragma once

#include "kwd/runtime/timer.h"
#include "xba/xbaObject.h"

class xbaTimer : public xbaObject, public Kwd::Base::Runtime::ITimerEventListener {
public:
    using Callback = void (*)(xbaTimer* timer, unsigned interval, void* data);

    ~xbaTimer() override;
    // 0 without a call-back or data; an interval of 0 keeps the present one (100 at first).
    int SetTimer(unsigned interval, Callback callback, void* data, bool start);
    void StartTimer();
    void PauseTimer();
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

private:
    unsigned interval_ = 100;
    Callback callback_ = nullptr;
    void* data_ = nullptr;
    Kwd::Base::Runtime::Timer* timer_ = nullptr;
    // Set while the call-back runs: the destructor clears it, so that a timer destroyed by its
    // own call-back does not start itself again.
    bool* alive_ = nullptr;
};
