// A sweep's child judged under the watchdog: its exit code passes through; a hang, a death by
// a signal or a fork that failed each fail the test naming the step, and a hung child is
// killed, never left running nor run again.
#include "testing/child_exit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "testing/hanging_step.h"

namespace {

using child_wait::kShortPatience;

pid_t Forked(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    return child;
}

TEST(ChildExit, AChildThatExitsGivesItsCodeAndFailsNothing)
{
    for (const int code : {0, 1, 3, 255}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(child_wait::ExitCode(Forked([code] { return code; }), "step 1"), code);
        EXPECT_TRUE(child_wait::Exited(Forked([code] { return code; }), "step 1"));
    }
}

TEST(ChildExit, AHungChildFailsTheTestNamingItsStepAndIsKilledAfterOneRun)
{
    const struct {
        const char* helper;
        std::function<bool(pid_t)> wait;  // what the helper answered: a clean exit
    } helpers[] = {
        {"ExitCode", [](pid_t child) { return child_wait::ExitCode(child, "step 7", kShortPatience).has_value(); }},
        {"Exited", [](pid_t child) { return child_wait::Exited(child, "step 7", kShortPatience); }},
    };
    for (const auto& helper : helpers) {
        SCOPED_TRACE(helper.helper);
        const child_wait::HangingStep hanging;
        const pid_t child = Forked([&] { return hanging() ? 0 : 1; });
        bool answered = true;
        EXPECT_NONFATAL_FAILURE(answered = helper.wait(child), "the child of step 7 hung: killed after 400 ms");
        EXPECT_FALSE(answered);
        EXPECT_TRUE(hanging.ranOnceAndWasReaped()) << "the hung child is gone";
    }
}

TEST(ChildExit, AChildKilledByASignalIsNoExit)
{
    EXPECT_EQ(child_wait::ExitCode(Forked([] { return raise(SIGKILL); }), "step 2"), -1);
    bool exited = true;
    EXPECT_NONFATAL_FAILURE(exited = child_wait::Exited(Forked([] { return raise(SIGTERM); }), "step 2"),
                            "the child of step 2 died of a signal");
    EXPECT_FALSE(exited);
}

TEST(ChildExit, AForkThatFailedFailsTheTestNamingItsStep)
{
    std::optional<int> code = 0;
    errno = EAGAIN;
    EXPECT_NONFATAL_FAILURE(code = child_wait::ExitCode(-1, "step 4"), "the child of step 4 did not start");
    EXPECT_EQ(code, std::nullopt);
    bool exited = true;
    errno = EAGAIN;
    EXPECT_NONFATAL_FAILURE(exited = child_wait::Exited(-1, "step 4"), "the child of step 4 did not start");
    EXPECT_FALSE(exited);
}

}  // namespace
