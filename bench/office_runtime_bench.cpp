// What the office engine's run-time floor costs beside its peers, in one run: a fiber
// round trip through the scheduler against a bare Boost.Context switch and swapcontext,
// and the heap pool against glibc's malloc on one mixed trace of 8 B to 64 KB requests.
// Goals: the round trip within twice the bare switch, the trace within 1.5 times glibc.
// Beside them, one request and free among 10 to 10,000 full heap blocks against glibc
// among as many allocations, where the pool's search for a block shows as it grows.
#include <benchmark/benchmark.h>
#include <ucontext.h>

#include "benchmark_goals.h"

#include <boost/context/detail/fcontext.hpp>
#include <cstdlib>
#include <random>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/testing/engine_floor.h"
#include "rt/thread_manager.h"

namespace {

namespace ctx = boost::context::detail;

// An engine set up as start-up leaves it, taken down at the end of a benchmark.
struct Engine {
    Engine() { rt_testing::StartEngineFloor(); }
    ~Engine() { rt_testing::StopEngineFloor(); }
};

class Echo : public FennikThreadImpl {
public:
    explicit Echo(FennikThreadAppContext& owner) : FennikThreadImpl(owner, {2, kWorkerStackSize}) {}
    void Run(FennikThreadAppContext& owner) override
    {
        for (;;) {
            FennikThreadYield(owner);
        }
    }
};

// The main fiber yields to an engine fiber, which yields straight back: two switches.
void SchedulerRoundTrip(benchmark::State& state)
{
    Engine engine;
    FennikThreadManager& manager = Tqcontext.container.manager;
    manager.RunThread(MakeThread<Echo>(Tqcontext, g_pLongProcessThread));
    for (auto _ : state) {
        manager.YieldThread_NoTimer(nullptr);
    }
}
BENCHMARK(SchedulerRoundTrip);

void Pong(ctx::transfer_t from)
{
    for (;;) {
        from = ctx::jump_fcontext(from.fctx, nullptr);
    }
}

void BoostContextRoundTrip(benchmark::State& state)
{
    std::vector<char> stack(1 << 16);
    ctx::fcontext_t other = ctx::make_fcontext(stack.data() + stack.size(), stack.size(), Pong);
    for (auto _ : state) {
        other = ctx::jump_fcontext(other, nullptr).fctx;
    }
}
BENCHMARK(BoostContextRoundTrip);

ucontext_t g_mainContext;
ucontext_t g_otherContext;

void SwapBack()
{
    for (;;) {
        swapcontext(&g_otherContext, &g_mainContext);
    }
}

void SwapcontextRoundTrip(benchmark::State& state)
{
    std::vector<char> stack(1 << 16);
    getcontext(&g_otherContext);
    g_otherContext.uc_stack.ss_sp = stack.data();
    g_otherContext.uc_stack.ss_size = stack.size();
    g_otherContext.uc_link = nullptr;
    makecontext(&g_otherContext, SwapBack, 0);
    for (auto _ : state) {
        swapcontext(&g_mainContext, &g_otherContext);
    }
}
BENCHMARK(SwapcontextRoundTrip);

// One step of the allocation trace: a slot to fill (with `size` bytes) or to empty.
struct TraceStep {
    int slot;
    int size;  // 0: free the slot
};

constexpr int kSlots = 256;

// Sizes spread evenly over the powers of two from 8 bytes to 64 KB, most requests small.
const std::vector<TraceStep>& MixedTrace()
{
    static const std::vector<TraceStep> trace = [] {
        std::vector<TraceStep> steps;
        std::mt19937 random(42);
        std::vector<bool> live(kSlots);
        for (int i = 0; i < 200000; ++i) {
            int slot = static_cast<int>(random() % kSlots);
            if (live[slot]) {
                steps.push_back({slot, 0});
            } else {
                int power = 3 + static_cast<int>(random() % 14);
                int size = (1 << power) + static_cast<int>(random() % (1u << power));
                steps.push_back({slot, size > 65536 ? 65536 : size});
            }
            live[slot] = !live[slot];
        }
        for (int slot = 0; slot < kSlots; ++slot) {
            if (live[slot]) {
                steps.push_back({slot, 0});
            }
        }
        return steps;
    }();
    return trace;
}

template <void* (*Allocate)(int), void (*Release)(void*)>
void RunTrace(benchmark::State& state)
{
    const std::vector<TraceStep>& trace = MixedTrace();
    std::vector<void*> slots(kSlots);
    for (auto _ : state) {
        for (const TraceStep& step : trace) {
            if (step.size == 0) {
                Release(slots[step.slot]);
            } else {
                slots[step.slot] = Allocate(step.size);
                static_cast<char*>(slots[step.slot])[0] = 1;
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * trace.size()));
}

void* GlibcAllocate(int size) { return std::malloc(static_cast<size_t>(size)); }
void GlibcRelease(void* memory) { std::free(memory); }

void PoolMixedTrace(benchmark::State& state)
{
    Engine engine;
    RunTrace<TqMalloc, TqFree>(state);
}
BENCHMARK(PoolMixedTrace);

void GlibcMixedTrace(benchmark::State& state) { RunTrace<GlibcAllocate, GlibcRelease>(state); }
BENCHMARK(GlibcMixedTrace);

// A request and a free among `blocks` full ring blocks, the freed chunk in the block a
// request reaches last: what the block search costs as the memory in use grows, beside
// glibc holding as many allocations.
constexpr int kAmongSize = 3000;  // one a block of kAmongBlockSize
constexpr int kAmongBlockSize = 4096;

void PoolRequestAmongBlocks(benchmark::State& state)
{
    Engine engine;
    gpMemPool->budget = 256 << 20;
    std::vector<void*> held{TqMalloc(16)};  // sets the heap up, which lays out the standard sizes
    gMemoryMap.heapBlockSize = kAmongBlockSize;
    gMemoryMap.growMakesCurrent = 0;
    while (gpMemPool->heapBlocks.count < static_cast<uint32_t>(state.range(0))) {
        held.push_back(TqMalloc(kAmongSize));
    }
    for (auto _ : state) {
        TqFree(held.back());
        held.back() = TqMalloc(kAmongSize);
        benchmark::DoNotOptimize(held.back());
    }
    for (void* memory : held) {
        TqFree(memory);
    }
}
BENCHMARK(PoolRequestAmongBlocks)->Arg(10)->Arg(1000)->Arg(10000);

void GlibcRequestAmongBlocks(benchmark::State& state)
{
    std::vector<void*> held;
    while (held.size() < static_cast<size_t>(state.range(0))) {
        held.push_back(std::malloc(kAmongSize));
    }
    for (auto _ : state) {
        std::free(held.back());
        held.back() = std::malloc(kAmongSize);
        benchmark::DoNotOptimize(held.back());
    }
    for (void* memory : held) {
        std::free(memory);
    }
}
BENCHMARK(GlibcRequestAmongBlocks)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv)
{
    bench_goals::TimesKept times;
    bench_goals::RunAll(argc, argv, times);
    const bool fibers =
        bench_goals::WithinTimes(times, "fiber round trip", "SchedulerRoundTrip", "BoostContextRoundTrip", 2.0);
    const bool pool = bench_goals::WithinTimes(times, "pool's mixed trace", "PoolMixedTrace", "GlibcMixedTrace", 1.5);
    return fibers && pool ? 0 : 1;
}
