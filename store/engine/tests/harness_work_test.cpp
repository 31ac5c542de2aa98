// A test's work lent to the application's UI thread is never run once the harness returned:
// a wait that runs out either takes back work that has not started or waits for work that
// runs. The callables live on the heap and are freed as soon as OnApp returns, so that a late
// run is a use after free the sanitizer reports.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "kwdhost/lent_work_probe.h"
#include "store_harness.h"

using namespace std::chrono_literals;

TEST(StoreHarnessWork, AWaitThatRunsOutBeforeTheWorkStartsTakesItBack)
{
    StoreHarness store;
    EXPECT_EQ(kwdhost::LateRunsOfWorkAskedFromTheApp([&](auto work, auto cap) { store.OnApp(work, cap); }), 0);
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
