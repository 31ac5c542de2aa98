// The engine heap for tests: the C heap, with a switch that makes the Nth allocation from
// now fail, so a test can run out of memory at every step of an operation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yx::testing {

// The allocation (or reallocation) that many calls from now fails, and every one after it
// until allowAllocations(); -1 never fails.
void failAllocationsFrom(int64_t nth);
// Only the allocation that many calls from now fails, as when a large request cannot be met
// and the smaller ones after it can.
void failOneAllocation(int64_t nth);
void allowAllocations();
// Allocations and reallocations made since the counter was last reset.
int64_t allocationCount();
void resetAllocationCount();
// The largest single request since the counter was last reset, in bytes.
size_t largestAllocation();

// Runs op with the first, second, ... allocation failing until a run needs no more
// allocations than allowed; check(failed) judges each run. Returns the runs made.
template <typename Op, typename Check>
int runOutOfMemoryAtEachStep(Op op, Check check)
{
    for (int64_t n = 0;; ++n) {
        resetAllocationCount();
        failAllocationsFrom(n);
        op();
        const bool failedRun = allocationCount() > n;
        allowAllocations();
        check(failedRun);
        if (!failedRun)
            return static_cast<int>(n) + 1;
    }
}

}  // namespace yx::testing
