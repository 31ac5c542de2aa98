#include "kwd/runtime/timer.h"

#include "event_loop.h"
#include "kwd/host/clock.h"

namespace Kwd::Base::Runtime {

Timer::Timer() = default;

Timer::~Timer() { Cancel(); }

result Timer::Construct(ITimerEventListener& listener, bool)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (loop == nullptr || listener_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    loop_ = loop->shared_from_this();
    return E_SUCCESS;
}

result Timer::Start(int milliseconds)
{
    auto loop = loop_.lock();
    if (!loop) {
        return Kwd::E_INVALID_STATE;
    }
    if (milliseconds < 0) {
        return Kwd::E_INVALID_ARG;
    }
    Cancel();
    long long from = inExpiry_ ? dueTicks_ : Host::Clock::Ticks();
    dueTicks_ = from + milliseconds;
    std::weak_ptr<int> alive = alive_;
    pending_ = loop->AddTimer(dueTicks_, [this, alive] {
        pending_ = 0;
        inExpiry_ = true;
        listener_->OnTimerExpired(*this);
        // The listener may have deleted the timer.
        if (!alive.expired()) {
            inExpiry_ = false;
        }
    });
    return E_SUCCESS;
}

result Timer::Cancel()
{
    if (pending_ != 0) {
        if (auto loop = loop_.lock()) {
            loop->CancelTimer(pending_);
        }
        pending_ = 0;
    }
    return listener_ ? E_SUCCESS : Kwd::E_INVALID_STATE;
}

}  // namespace Kwd::Base::Runtime
