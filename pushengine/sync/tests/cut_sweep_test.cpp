// The sweeps' children under a watchdog: one that hangs fails its test, naming its step, and
// is killed rather than waited for, and its step is not run again; one that crashes fails it.
#include "cut_sweep.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace yx::test;

namespace {

// Far below kChildPatience, far above what a child takes to tell its start.
constexpr std::chrono::milliseconds kShortPatience{400};

// A workload that tells the test it began (its pid on a pipe) and then waits for ever: for a
// byte on a pipe whose writing end only the test holds.
class HangingWorkload {
public:
    HangingWorkload()
    {
        EXPECT_EQ(pipe2(began_, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(never_, O_CLOEXEC), 0);
    }
    ~HangingWorkload()
    {
        for (const int end : {began_[0], began_[1], never_[0], never_[1]})
            close(end);
    }
    bool operator()() const
    {
        const pid_t self = getpid();
        if (write(began_[1], &self, sizeof self) != sizeof self)
            return false;
        char byte = 0;
        return read(never_[0], &byte, 1) == 1;
    }
    // The children that began the workload, as they told it.
    std::vector<pid_t> starts() const
    {
        fcntl(began_[0], F_SETFL, O_NONBLOCK);
        std::vector<pid_t> pids;
        for (pid_t pid = 0; read(began_[0], &pid, sizeof pid) == sizeof pid;)
            pids.push_back(pid);
        return pids;
    }

private:
    int began_[2] = {-1, -1};
    int never_[2] = {-1, -1};
};

bool reaped(pid_t pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

}  // namespace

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
        const HangingWorkload hanging;
        const std::function<bool()> work = [&] { return hanging(); };
        bool answered = true;
        EXPECT_NONFATAL_FAILURE(answered = helper.run(work), helper.failure);
        EXPECT_FALSE(answered) << "a hang is neither a cut nor a run to its end";
        const std::vector<pid_t> starts = hanging.starts();
        ASSERT_EQ(starts.size(), 1u) << "the step ran once";
        EXPECT_TRUE(reaped(starts[0])) << "the hung child is gone";
    }
    std::filesystem::remove_all(scratch);
}

TEST(CutSweepChildren, AChildThatDiesOfASignalFailsTheTestNamingItsStep)
{
    EXPECT_NONFATAL_FAILURE(cutAt(2, [] { return raise(SIGTERM) == 0; }), "step 2");
    EXPECT_NONFATAL_FAILURE(cutAfter([] { return true; }, 2, [] { return raise(SIGTERM) == 0; }), "step 2");
}
