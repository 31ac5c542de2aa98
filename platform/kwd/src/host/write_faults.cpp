#include "kwd/host/write_faults.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "fault_counter.h"

namespace Kwd::Host {

namespace {

FaultCounter counter;
std::atomic<long> cutAt{0};
std::function<void(long)> watcher;
std::atomic<bool> countRemovals{false};
WriteFaults::Step current = WriteFaults::Step::kOther;

}  // namespace

void WriteFaults::FailAt(long n, result r) { counter.FailAt(n, r); }

void WriteFaults::FailFrom(long n, result r) { counter.FailFrom(n, r); }

void WriteFaults::CutAt(long n) { cutAt = n == 0 ? 0 : counter.Steps() + n; }

void WriteFaults::Watch(std::function<void(long)> w) { watcher = std::move(w); }

void WriteFaults::CountRemovals(bool on) { countRemovals = on; }

bool WriteFaults::CountsRemovals() { return countRemovals; }

void WriteFaults::Reset()
{
    counter.Reset();
    cutAt = 0;
    watcher = nullptr;
}

long WriteFaults::Steps() { return counter.Steps(); }

WriteFaults::Step WriteFaults::CurrentStep() { return current; }

result WriteFaults::BeforeStep(Step kind)
{
    current = kind;
    long step = counter.Count();
    if (watcher) {
        watcher(step);
    }
    if (step == cutAt) {
        _exit(kCutExitCode);
    }
    return counter.Outcome(step);
}

}  // namespace Kwd::Host
