#include "kwd/host/clock.h"

#include <atomic>
#include <chrono>

namespace Kwd::Host {

namespace {

long long RealUtc()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

long long RealMonotonic()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<bool> isVirtual{false};
std::atomic<long long> virtualTicks{0};
std::atomic<long long> startUtc{RealUtc()};
std::atomic<long long> startMonotonic{RealMonotonic()};

}  // namespace

void Clock::UseVirtual(long long startUtcMilliseconds)
{
    startUtc = startUtcMilliseconds;
    virtualTicks = 0;
    isVirtual = true;
}

void Clock::UseReal()
{
    startUtc = RealUtc();
    startMonotonic = RealMonotonic();
    isVirtual = false;
}

bool Clock::IsVirtual() { return isVirtual; }

long long Clock::Ticks() { return isVirtual ? virtualTicks.load() : RealMonotonic() - startMonotonic; }

long long Clock::NowUtc() { return startUtc + Ticks(); }

void Clock::SetVirtualTicks(long long ticks)
{
    long long current = virtualTicks.load();
    while (ticks > current && !virtualTicks.compare_exchange_weak(current, ticks)) {
    }
}

}  // namespace Kwd::Host
