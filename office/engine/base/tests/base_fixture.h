// The engine's floor set up for the base types, and a sweep that fails each heap-pool
// request of an operation in turn; the heap the sanitizer counts.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace base_testing {

class EngineBase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    // Blocks held before the test (the middleware's, when the tests run inside it).
    long heapBlocksBefore_ = 0;
};

// Runs `operation` with the heap pool refusing its 1st, 2nd, ... request until a run
// completes without a refusal. Before each run `prepare` builds the state; after a refused
// run `check(refused)` verifies it. Each refusal must be reported (TqTerminate's error
// word) and the pool must hold no more blocks than before `prepare`. `escape` runs the
// operation inside an engine escape point (TqTerminate unwinds) instead of letting
// TqTerminate return. Returns the number of refusals swept.
struct FailureSweep {
    std::function<void()> prepare;
    std::function<void()> operation;
    std::function<void()> check;
    std::function<void()> release;
    bool escape = false;
    // The first request refused, every `stride`th one after it, and each of the last
    // stride's (testing/case_sample.h's Walk): a sample spread over the whole range, for
    // sweeps too long to run whole each time.
    long stride = 1;
    // Named, the sweep is one of CI's samples: the stride starts at a request the commit
    // picks, and VORN_EVERY_CASE naming it refuses each request in turn.
    std::string sample = {};
    // Requests refused whatever the stride (those that once caught a fault).
    std::vector<long> kept = {};
    // The operation's requests, when known (counted on a complete run): the sample is spread
    // over them and takes the last one, without walking the last stride's each in turn (for
    // a sweep of tens of thousands); a run refusing the one past them must complete.
    long requests = 0;
};
int SweepAllocationFailures(const FailureSweep& sweep);
// The sweep run both ways a refusal can end: answered with null, then unwound by the engine's
// escape (the sweep's own `escape` is set for each). Returns the fewer requests of the two.
int SweepAllocationFailuresBothWays(FailureSweep sweep);

// The bytes the heap holds now; 0 where no sanitizer counts them.
size_t HeapHeld();

}  // namespace base_testing
