#include "kwd/host/write_faults.h"

#include <unistd.h>

#include <atomic>

#include "fault_counter.h"

namespace Kwd::Host {

namespace {

FaultCounter counter;
std::atomic<long> cutAt{0};

}  // namespace

void WriteFaults::FailAt(long n, result r) { counter.FailAt(n, r); }

void WriteFaults::CutAt(long n) { cutAt = n == 0 ? 0 : counter.Steps() + n; }

void WriteFaults::Reset()
{
    counter.Reset();
    cutAt = 0;
}

long WriteFaults::Steps() { return counter.Steps(); }

result WriteFaults::BeforeStep()
{
    long step = counter.Count();
    if (step == cutAt) {
        _exit(kCutExitCode);
    }
    return counter.Outcome(step);
}

}  // namespace Kwd::Host
