#include "kwdhost/lent_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using kwdhost::LentWork;

// The callable is freed once taken back: a run after that is a use after free.
TEST(LentWork, TakenBackBeforeItStartsItNeverRuns)
{
    int runs = 0;
    auto work = std::make_unique<std::function<void()>>([&runs] { ++runs; });
    LentWork lent(*work);
    lent.TakeBack();
    work.reset();
    lent.Run();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(lent.Done());
}

TEST(LentWork, TakenBackWhileItRunsWaitsForItsEnd)
{
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    auto work = std::make_unique<std::function<void()>>([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = true;
    });
    LentWork lent(*work);
    std::thread ui([&] { lent.Run(); });
    while (!started) {
        std::this_thread::yield();
    }
    lent.TakeBack();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(lent.Done());
    work.reset();
    ui.join();
}

// A harness that cannot take its work back ends the program rather than return to a test
// whose frame the work still reaches.
TEST(LentWork, WorkThatOutlastsTheCapEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::atomic<bool> started{false};
            auto never = [&] {
                started = true;
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            };
            LentWork lent(never);
            std::thread ui([&] { lent.Run(); });
            while (!started) {
                std::this_thread::yield();
            }
            lent.TakeBack(std::chrono::milliseconds(20));
            ui.detach();
        },
        "still runs on the app's thread");
}

TEST(LentWork, RunsOnceAndIsDone)
{
    int runs = 0;
    auto count = [&runs] { ++runs; };
    LentWork lent(count);
    EXPECT_FALSE(lent.Done());
    lent.Run();
    lent.Run();
    lent.TakeBack();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(lent.Done());
}

}  // namespace
