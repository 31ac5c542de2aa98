// Fiber stacks: each sits above a guard page, and a fiber that runs off its stack is
// stopped there with a report instead of writing over a neighbour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "rt/fiber.h"
#include "rt/thread_manager.h"
#include "rt_fixture.h"

namespace {

using namespace rt_testing;

using Fibers = EngineRuntime;

// The permissions of the mapping that holds `address`, as /proc/self/maps gives them.
std::string PermissionsAt(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        uintptr_t low = 0;
        uintptr_t high = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &low, &high, permissions) == 3 && at >= low && at < high) {
            return permissions;
        }
    }
    return "unmapped";
}

TEST_F(Fibers, EveryStackSitsAboveAGuardPage)
{
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (auto* slot : {&g_pGeneralThread, &g_pCacheThread, &g_pLongProcessThread}) {
        MakeThread<ScriptThread>(Tqcontext, *slot, [] {});
        const FennikStandardFiber& fiber = slot->get()->impl->fiber;
        ASSERT_TRUE(fiber.HasStack());
        EXPECT_GE(fiber.StackSize(), FennikStandardFiber::ScaledStackSize(kWorkerStackSize));
        EXPECT_EQ(PermissionsAt(fiber.StackBase()), "rw-p");
        EXPECT_EQ(PermissionsAt(fiber.StackBase() - 1), "---p") << "the page below the stack";
        EXPECT_EQ(PermissionsAt(fiber.StackBase() - page), "---p");
        EXPECT_EQ(reinterpret_cast<uintptr_t>(fiber.StackBase()) % 16, 0u);
    }
}

TEST_F(Fibers, TheMainThreadKeepsTheUisStack)
{
    EXPECT_FALSE(Tqcontext.container.manager.mainThread->fiber.HasStack());
    EXPECT_EQ(Tqcontext.container.manager.mainThread->yieldEnabled, 0);
}

// Deep enough frames that the recursion reaches the guard page quickly.
int Recurse(int depth)
{
    if (depth < 0) {
        return 0;
    }
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + frame[0];
}

using FibersDeathTest = EngineRuntime;

TEST_F(FibersDeathTest, AFiberThatRecursesWithoutEndStopsAtItsGuardPage)
{
    // A neighbour whose stack the runaway fiber must not reach.
    StartScript(g_pGeneralThread, [] {
        for (;;) {
            Advance(1);
            FennikThreadYield(Tqcontext);
        }
    });
    StartScript(g_pLongProcessThread, [] { Recurse(0); });
    EXPECT_DEATH(B_OnTimeoutForThread(100), "engine fiber stack overflow");
}

void RecurseOnFiber(FennikThreadingContextContainer*)
{
    Recurse(0);
    std::abort();
}

// However many fibers live, and however many came and went before them, the one that runs
// off its stack is reported as an overflow, not as a wild fault.
TEST(FiberGuardsDeathTest, EveryLiveFibersOverflowIsReported)
{
    struct Case {
        int madeAndDestroyed;
        int live;
    };
    for (const Case& c : {Case{0, 1}, Case{0, 64}, Case{0, 65}, Case{0, 300}, Case{300, 70}}) {
        EXPECT_DEATH(
            {
                size_t size = FennikStandardFiber::ScaledStackSize(kWorkerStackSize);
                std::vector<std::unique_ptr<FennikStandardFiber>> fibers;
                for (int i = 0; i < c.madeAndDestroyed; ++i) {
                    fibers.push_back(std::make_unique<FennikStandardFiber>(nullptr, size));
                }
                fibers.clear();
                for (int i = 0; i < c.live; ++i) {
                    fibers.push_back(std::make_unique<FennikStandardFiber>(nullptr, size));
                }
                FennikStandardFiber ui(nullptr, 0);
                FennikStandardFiber::Run(fibers.back().get(), &ui, RecurseOnFiber);
            },
            "engine fiber stack overflow")
            << c.madeAndDestroyed << " made and destroyed, " << c.live << " live";
    }
}

// A fault that is no live fiber's overflow goes on as it would without the report (to the
// sanitizer's, or the default action): in a page no fiber guards, and in the guard page of
// a fiber since destroyed, mapped again.
TEST(FiberGuardsDeathTest, AFaultOutsideEveryLiveGuardIsNoOverflow)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size = FennikStandardFiber::ScaledStackSize(kWorkerStackSize);
    for (bool formerGuard : {false, true}) {
        EXPECT_DEATH(
            {
                FennikStandardFiber live(nullptr, size);
                void* wanted = nullptr;
                int placement = 0;
                if (formerGuard) {
                    auto gone = std::make_unique<FennikStandardFiber>(nullptr, size);
                    wanted = const_cast<char*>(gone->StackBase()) - page;
                    placement = MAP_FIXED_NOREPLACE;
                }
                void* at = mmap(wanted, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | placement, -1, 0);
                if (at != MAP_FAILED) {
                    static const char touching[] = "touching a page no live fiber guards\n";
                    ssize_t ignored = write(STDERR_FILENO, touching, sizeof(touching) - 1);
                    (void)ignored;
                    *static_cast<volatile char*>(at) = 1;
                }
                std::abort();
            },
            testing::AllOf(testing::HasSubstr("touching a page no live fiber guards"),
                           testing::Not(testing::HasSubstr("engine fiber stack overflow"))))
            << (formerGuard ? "a destroyed fiber's guard page" : "a page no fiber guarded");
    }
}

}  // namespace
