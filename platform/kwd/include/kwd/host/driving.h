#pragma once

#include <chrono>

// Driving the platform's event loops from a host (kwdhost in tests). Each wait ends at the
// real-time cap; false means the cap passed first (a loop kept busy or blocked).
namespace Kwd::Host {

// Waits until every loop has run all it had and has nothing ready.
bool RunUntilIdle(std::chrono::milliseconds cap);

// Moves the virtual clock by `milliseconds`, stopping at each timer that falls due on the way
// so that timers fire in order and see the clock at their due time.
bool Advance(long long milliseconds, std::chrono::milliseconds cap);

}  // namespace Kwd::Host
