#pragma once

// The one clock of the platform: ticks, current time, timers and time-outs all read it. It
// follows real time unless a host makes it virtual; a virtual clock stands still until the
// host moves it (kwdhost's Advance), so tests never wait for time to pass.
namespace Kwd::Host {

class Clock {
public:
    static void UseVirtual(long long startUtcMilliseconds);
    static void UseReal();
    static bool IsVirtual();
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static long long NowUtc();
    // Milliseconds since the clock was set up; never goes back.
    static long long Ticks();
    // Moves a virtual clock forward to `ticks` (never back); no effect on a real clock.
    static void SetVirtualTicks(long long ticks);
};

}  // namespace Kwd::Host
