#include "kwd/host/read_faults.h"

#include "fault_counter.h"

namespace Kwd::Host {

namespace {

FaultCounter counter;

}  // namespace

void ReadFaults::FailAt(long n, result r) { counter.FailAt(n, r); }

void ReadFaults::Reset() { counter.Reset(); }

long ReadFaults::Steps() { return counter.Steps(); }

result ReadFaults::BeforeRead() { return counter.Outcome(counter.Count()); }

}  // namespace Kwd::Host
