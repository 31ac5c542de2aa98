// A test's work lent to the application's UI thread is never run once the harness returned:
// a wait that runs out either takes back work that has not started or waits for work that
// runs. The callables live on the heap and are freed as soon as OnApp returns, so that a late
// run is a use after free the sanitizer reports.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "store_harness.h"

using namespace std::chrono_literals;

TEST(StoreHarnessWork, AWaitThatRunsOutBeforeTheWorkStartsTakesItBack)
{
    StoreHarness store;
    int lateRuns = 0;
    bool waitedOut = false;
    // Work asked for from work on the UI thread cannot start before the outer work ends.
    store.OnApp([&] {
        auto inner = std::make_unique<std::function<void()>>([&lateRuns] { ++lateRuns; });
        const auto asked = std::chrono::steady_clock::now();
        store.OnApp(*inner, 100ms);
        waitedOut = std::chrono::steady_clock::now() - asked >= 100ms;
    });
    store.OnApp([] {});
    store.host.RunUntilIdle();
    EXPECT_TRUE(waitedOut);
    EXPECT_EQ(lateRuns, 0);
}

TEST(StoreHarnessWork, AWaitThatRunsOutWhileTheWorkRunsEndsWithIt)
{
    StoreHarness store;
    auto runs = std::make_unique<int>(0);
    auto slow = std::make_unique<std::function<void()>>([counter = runs.get()] {
        std::this_thread::sleep_for(300ms);
        ++*counter;
    });
    store.OnApp(*slow, 20ms);
    EXPECT_EQ(*runs, 1);
    slow.reset();
    runs.reset();
    store.OnApp([] {});
    store.host.RunUntilIdle();
}
