// A step that never ends, for the tests of a sweep's watchdog: run in a forked child, it tells
// the test that it began (its pid, on a pipe) and then waits for a byte on a pipe whose
// writing end only the test holds.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace child_wait {

class HangingStep {
public:
    HangingStep()
    {
        EXPECT_EQ(pipe2(began_, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(never_, O_CLOEXEC), 0);
    }
    ~HangingStep()
    {
        for (const int end : {began_[0], began_[1], never_[0], never_[1]})
            close(end);
    }
    HangingStep(const HangingStep&) = delete;
    HangingStep& operator=(const HangingStep&) = delete;

    bool operator()() const
    {
        const pid_t self = getpid();
        if (write(began_[1], &self, sizeof self) != sizeof self)
            return false;
        char byte = 0;
        return read(never_[0], &byte, 1) == 1;
    }
    // The children that began the step, as they told it.
    std::vector<pid_t> starts() const
    {
        fcntl(began_[0], F_SETFL, O_NONBLOCK);
        std::vector<pid_t> pids;
        for (pid_t pid = 0; read(began_[0], &pid, sizeof pid) == sizeof pid;)
            pids.push_back(pid);
        return pids;
    }
    // True when the one child that began the step is gone (reaped), as a watchdog leaves it.
    bool ranOnceAndWasReaped() const
    {
        const std::vector<pid_t> pids = starts();
        return pids.size() == 1 && kill(pids[0], 0) == -1 && errno == ESRCH;
    }

private:
    int began_[2] = {-1, -1};
    int never_[2] = {-1, -1};
};

// Far below kChildPatience, far above what a child takes to tell its start.
inline constexpr std::chrono::milliseconds kShortPatience{400};

}  // namespace child_wait
