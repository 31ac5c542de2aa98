#include "base_fixture.h"

#include <algorithm>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BASE_HEAP_COUNTED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define BASE_HEAP_COUNTED 1
#endif
#if defined(BASE_HEAP_COUNTED)
#include <sanitizer/allocator_interface.h>
#endif

#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_seams.h"
#include "rt/testing/engine_floor.h"
#include "rt/try_frame.h"
#include "testing/case_sample.h"

namespace base_testing {

void EngineBase::SetUp()
{
    heapBlocksBefore_ = porting::OutstandingHeapBlocks();
    rt_testing::StartEngineFloor();
}

void EngineBase::TearDown()
{
    rt::RefuseHeapPoolRequest(0);
    rt_testing::StopEngineFloor();
    gFennikEngineHooks = {};
    EXPECT_EQ(porting::OutstandingHeapBlocks(), heapBlocksBefore_) << "a platform block was not returned";
}

namespace {
void ClearError()
{
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
}
}  // namespace

namespace {

enum class Run { Refused, Complete, Failed };

// The operation run with request n refused: refused (and judged), run to its end without
// the refusal, or judged wrong.
Run RefuseOne(const FailureSweep& sweep, long n)
{
    long before = rt::HeapPoolBlocksInUse();
    // Named before the run, so that a judgement failed inside the operation says which.
    SCOPED_TRACE(::testing::Message() << "request " << n << " to be refused");
    sweep.prepare();
    ClearError();
    rt::RefuseHeapPoolRequest(n);
    if (sweep.escape) {
        FennikEscapePoint(0, [&] {
            sweep.operation();
            return 1;
        });
    } else {
        sweep.operation();
    }
    bool refused = !rt::HeapPoolRefusalPending();
    rt::RefuseHeapPoolRequest(0);
    if (!refused) {
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 0) << "a run without a refusal reported one";
        if (sweep.release) {
            sweep.release();
        }
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "blocks left after the complete run";
        return Run::Complete;
    }
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1) << "the refusal was not reported";
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
    sweep.check();
    if (sweep.release) {
        sweep.release();
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "a refused run leaked";
    ClearError();
    return ::testing::Test::HasFailure() ? Run::Failed : Run::Refused;
}

}  // namespace

namespace {

// The sweep of an operation whose requests are known: the sample's cases, each of which
// must be refused, then the run past them, which must complete.
int SweepKnownRequests(const FailureSweep& sweep)
{
    std::vector<size_t> kept = {static_cast<size_t>(sweep.requests - 1)};
    for (long n : sweep.kept) {
        kept.push_back(static_cast<size_t>(n - 1));
    }
    const case_sample::Sample sample(sweep.sample, static_cast<size_t>(sweep.requests),
                                     static_cast<size_t>(sweep.stride), kept);
    for (size_t index : sample.cases()) {
        const long n = static_cast<long>(index) + 1;
        const Run run = RefuseOne(sweep, n);
        if (run != Run::Refused) {
            ADD_FAILURE() << "request " << n << " of " << sweep.requests << " was not refused";
            return static_cast<int>(n);
        }
    }
    if (RefuseOne(sweep, sweep.requests + 1) != Run::Complete) {
        ADD_FAILURE() << "the operation made more than " << sweep.requests << " requests";
    }
    return static_cast<int>(sweep.requests);
}

}  // namespace

int SweepAllocationFailures(const FailureSweep& sweep)
{
    if (sweep.requests > 0) {
        return SweepKnownRequests(sweep);
    }
    case_sample::Walk walk(sweep.sample, sweep.stride);
    // The kept requests first, unless the walk reaches them anyway.
    for (long n : sweep.kept) {
        if (walk.reaches(n)) {
            continue;
        }
        const Run run = RefuseOne(sweep, n);
        if (run == Run::Failed) {
            return static_cast<int>(n);
        }
        if (run == Run::Refused) {
            walk.tookBeside();
        }
    }
    // The walk ends with a run that completes unrefused: the step before it is the count of
    // the operation's requests, whose last ones (often its commit) every sample refuses.
    for (;;) {
        const long n = walk.step();
        const Run run = RefuseOne(sweep, n);
        if (run == Run::Failed) {
            return static_cast<int>(n);
        }
        if (!walk.next(run == Run::Refused)) {
            return static_cast<int>(n - 1);
        }
    }
}

int SweepAllocationFailuresBothWays(FailureSweep sweep)
{
    int fewest = -1;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "unwound by the escape" : "answered with null");
        sweep.escape = escape;
        const int requests = SweepAllocationFailures(sweep);
        fewest = fewest < 0 ? requests : std::min(fewest, requests);
    }
    return fewest;
}

size_t HeapHeld()
{
#if defined(BASE_HEAP_COUNTED)
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

}  // namespace base_testing
