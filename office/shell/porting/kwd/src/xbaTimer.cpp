#include "xba/xbaTimer.h"

#include "common/pl_results.h"
#include "common/pl_timer.h"
#include "kwd/system/system_time.h"

xbaTimer::~xbaTimer()
{
    if (alive_ != nullptr) {
        *alive_ = false;
    }
    if (timer_ != nullptr) {
        timer_->Cancel();
        delete timer_;
    }
}

int xbaTimer::SetTimer(unsigned interval, Callback callback, void* data, bool start)
{
    if (callback == nullptr || data == nullptr) {
        return 0;
    }
    callback_ = callback;
    data_ = data;
    if (interval != 0) {
        interval_ = interval;
    }
    if (timer_ == nullptr) {
        timer_ = new Kwd::Base::Runtime::Timer;
        if (IsFailed(timer_->Construct(*this))) {
            delete timer_;
            timer_ = nullptr;
            return 0;
        }
    }
    if (start) {
        StartTimer();
    }
    return 1;
}

void xbaTimer::StartTimer()
{
    if (timer_ != nullptr) {
        timer_->Start(static_cast<int>(interval_));
    }
}

void xbaTimer::PauseTimer()
{
    if (timer_ != nullptr) {
        timer_->Cancel();
    }
}

void xbaTimer::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    if (callback_ == nullptr) {
        return;
    }
    bool alive = true;
    alive_ = &alive;
    callback_(this, interval_, data_);
    if (!alive) {
        return;
    }
    alive_ = nullptr;
    StartTimer();
}

extern "C" {

tqResult pl_ITimer_SetTimer(PL_TIMER* timer, unsigned interval, PL_TIMER_CALLBACK callback, void* data)
{
    if (timer == nullptr) {
        return 0;
    }
    auto* made = new xbaTimer;
    *timer = made;
    if (made == nullptr) {
        return 0;
    }
    return static_cast<tqResult>(made->SetTimer(interval, reinterpret_cast<xbaTimer::Callback>(callback), data, true));
}

tqResult pl_ITimer_KillTimer(PL_TIMER timer)
{
    delete timer;
    return pl::kOk;
}

tqResult pl_ITimer_PostEvent(PL_TIMER) { return pl::kFailed; }

}  // extern "C"

extern "C" tqResult pl_ITime_MilliTime(uint32_t* milliseconds)
{
    long long ticks = 0;
    Kwd::System::SystemTime::GetTicks(ticks);
    if (milliseconds != nullptr) {
        *milliseconds = static_cast<uint32_t>(ticks);
    }
    return pl::kOk;
}
