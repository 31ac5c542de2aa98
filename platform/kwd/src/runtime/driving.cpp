#include "kwd/host/driving.h"

#include <optional>

#include "event_loop.h"
#include "kwd/host/clock.h"

namespace Kwd::Host {

namespace {

// One pass over all loops; `sawWork` tells whether any work was posted meanwhile, which may
// have made a loop busy again after it was seen idle.
bool AllIdleOnce(std::chrono::steady_clock::time_point deadline, bool& sawWork)
{
    bool inTime = true;
    std::uint64_t postsBefore = Internal::EventLoop::PostCount();
    Internal::ForEachLoop([&](Internal::EventLoop& loop) { inTime = loop.WaitIdle(deadline) && inTime; });
    sawWork = Internal::EventLoop::PostCount() != postsBefore;
    return inTime;
}

std::optional<long long> EarliestDueOfAll()
{
    std::optional<long long> earliest;
    Internal::ForEachLoop([&](Internal::EventLoop& loop) {
        std::optional<long long> due = loop.EarliestDue();
        if (due && (!earliest || *due < *earliest)) {
            earliest = due;
        }
    });
    return earliest;
}

}  // namespace

bool RunUntilIdle(std::chrono::milliseconds cap)
{
    auto deadline = std::chrono::steady_clock::now() + cap;
    // Passes until one in which no loop handed any loop new work.
    for (bool sawWork = true; sawWork;) {
        if (!AllIdleOnce(deadline, sawWork)) {
            return false;
        }
    }
    return true;
}

bool Advance(long long milliseconds, std::chrono::milliseconds cap)
{
    long long target = Clock::Ticks() + milliseconds;
    if (!RunUntilIdle(cap)) {
        return false;
    }
    for (;;) {
        std::optional<long long> due = EarliestDueOfAll();
        if (!due || *due > target) {
            break;
        }
        Clock::SetVirtualTicks(*due);
        if (!RunUntilIdle(cap)) {
            return false;
        }
    }
    Clock::SetVirtualTicks(target);
    return RunUntilIdle(cap);
}

}  // namespace Kwd::Host
