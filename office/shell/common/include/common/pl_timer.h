// The porting API's timers: one repeating platform timer a handle.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

class xbaTimer;
using PL_TIMER = xbaTimer*;
// (timer handle, interval, user data)
using PL_TIMER_CALLBACK = void (*)(PL_TIMER timer, unsigned interval, void* data);

extern "C" {
// Started at once; 1, or 0 without a call-back or data (the handle is stored either way).
tqResult pl_ITimer_SetTimer(PL_TIMER* timer, unsigned interval, PL_TIMER_CALLBACK callback, void* data);
// Null is ignored.
tqResult pl_ITimer_KillTimer(PL_TIMER timer);
// The platform delivers no timer events of its own: 0x80300000.
tqResult pl_ITimer_PostEvent(PL_TIMER timer);
}

extern "C" {
// Milliseconds of the platform's clock; 0x40300000.
tqResult pl_ITime_MilliTime(uint32_t* milliseconds);
}
