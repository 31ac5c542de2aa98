// The sweeps' children under a watchdog: one that hangs fails its test, naming its step, and
// is killed rather than waited for, and its step is not run again; one that crashes fails it.
#include "cut_sweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/hanging_step.h"

using namespace yx::test;

using child_wait::HangingStep;
using child_wait::kShortPatience;

TEST(CutSweepChildren, AHungChildFailsTheTestNamingItsStepIsKilledAndIsNotRunAgain)
{
    const std::filesystem::path scratch = std::filesystem::path(testing::TempDir()) / "cut_sweep_hang";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "home");
    const struct {
        const char* helper;
        const char* failure;
        std::function<bool(const std::function<bool()>&)> run;
    } helpers[] = {
        {"cutAt", "the child of step 3 hung", [](auto& work) { return cutAt(3, work, kShortPatience); }},
        {"cutAfter", "the child of step 3 hung",
         [](auto& work) { return cutAfter([] { return true; }, 3, work, kShortPatience); }},
        {"keptInChild", "the child of the run that keeps the cuts' files hung",
         [&](auto& work) {
             return keptInChild([] { return true; }, {1}, scratch / "home", scratch / "kept", work, kShortPatience);
         }},
    };
    for (const auto& helper : helpers) {
        SCOPED_TRACE(helper.helper);
        const HangingStep hanging;
        const std::function<bool()> work = [&] { return hanging(); };
        bool answered = true;
        EXPECT_NONFATAL_FAILURE(answered = helper.run(work), helper.failure);
        EXPECT_FALSE(answered) << "a hang is neither a cut nor a run to its end";
        EXPECT_TRUE(hanging.ranOnceAndWasReaped()) << "the step ran once and its child is gone";
    }
    std::filesystem::remove_all(scratch);
}

TEST(CutSweepChildren, AChildThatDiesOfASignalFailsTheTestNamingItsStep)
{
    EXPECT_NONFATAL_FAILURE(cutAt(2, [] { return raise(SIGTERM) == 0; }), "step 2");
    EXPECT_NONFATAL_FAILURE(cutAfter([] { return true; }, 2, [] { return raise(SIGTERM) == 0; }), "step 2");
}
