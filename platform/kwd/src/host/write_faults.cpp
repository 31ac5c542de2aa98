#include "kwd/host/write_faults.h"

#include <unistd.h>

#include <atomic>

namespace Kwd::Host {

namespace {

std::atomic<long> steps{0};
std::atomic<long> failAt{0};
std::atomic<result> failure{Kwd::E_SYSTEM};
std::atomic<long> cutAt{0};

}  // namespace

void WriteFaults::FailAt(long n, result r)
{
    failure = r;
    failAt = n == 0 ? 0 : steps + n;
}

void WriteFaults::CutAt(long n) { cutAt = n == 0 ? 0 : steps + n; }

void WriteFaults::Reset()
{
    steps = 0;
    failAt = 0;
    cutAt = 0;
}

long WriteFaults::Steps() { return steps; }

result WriteFaults::BeforeStep()
{
    long step = ++steps;
    if (step == cutAt) {
        _exit(kCutExitCode);
    }
    return step == failAt ? failure.load() : E_SUCCESS;
}

}  // namespace Kwd::Host
