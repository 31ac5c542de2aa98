#include "framework/palCTimer.h"

#include "framework/palCShell.h"

namespace {
constexpr tqResult kTimerOk = 0x40360100u;
constexpr tqResult kTimerRefused = 0x80360100u;
}  // namespace

palCTimer::~palCTimer() { KillTimer(); }

tqResult palCTimer::AddRef()
{
    ++refs_;
    return 0x40000000u;
}

tqResult palCTimer::Release()
{
    if (--refs_ <= 0) {
        delete this;
    }
    return 0x40000000u;
}

void palCTimer::Init(uint8_t cls)
{
    interval = 0;
    callback_ = nullptr;
    data_ = nullptr;
    priority = cls;
    repeat = 0;
}

tqResult palCTimer::SetTimer(unsigned milliseconds, PAL_TIMER_CALLBACK callback, void* data, unsigned cls, unsigned)
{
    KillTimer();
    interval = milliseconds;
    callback_ = callback;
    data_ = data;
    priority = static_cast<uint8_t>(cls > 255 ? 255 : cls);
    // A timer the manager could not take never fires: its owner has to know.
    palCShell* shell = palCShell::Instance();
    if (shell != nullptr && !shell->TimerManager().Register(this)) {
        return kTimerRefused;
    }
    return kTimerOk;
}

tqResult palCTimer::KillTimer()
{
    if (run != nullptr) {
        if (palCShell* shell = palCShell::Instance()) {
            shell->TimerManager().Unregister(this);
        }
        Init(1);
    }
    return kTimerOk;
}

void palCTimer::Dispatch()
{
    if (run != nullptr && callback_ != nullptr) {
        callback_(data_);
    }
}
