#pragma once

#include <cstdint>
#include <memory>

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Internal {
class EventLoop;
}

namespace Kwd::Base::Runtime {

class Timer;

class ITimerEventListener {
public:
    virtual ~ITimerEventListener() = default;
    virtual void OnTimerExpired(Timer& timer) = 0;
};

// A one-shot timer on the platform clock. It fires on the loop of the thread that constructed
// it; started again from its own expiry it counts from that expiry, so a periodic timer does
// not drift. Starting a running timer restarts it.
class Timer : public Object {
public:
    Timer();
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // E_INVALID_STATE on a thread without an event loop or when already constructed. The
    // second argument is accepted for source compatibility and has no effect.
    result Construct(ITimerEventListener& listener, bool repeatable = false);
    // E_INVALID_ARG for a negative time-out.
    result Start(int milliseconds);
    result Cancel();

private:
    ITimerEventListener* listener_ = nullptr;
    std::weak_ptr<Kwd::Internal::EventLoop> loop_;
    std::uint64_t pending_ = 0;
    long long dueTicks_ = 0;
    bool inExpiry_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kwd::Base::Runtime
