// A bounded wait for a forked child: a test whose child hangs (a lock another thread held at
// the fork, a wait on something the child does not have) fails within a bound it names,
// instead of holding its ctest slot until the suite's timeout.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace child_wait {

// How long a sweep waits for a forked child: a hang guard, never an expectation. A child runs
// its step in a second or two on a loaded two-core run; a hung one (a lock another thread
// held at the fork) once kept its test's slot 557 s.
inline constexpr std::chrono::milliseconds kChildPatience{120000};

struct Ended {
    bool hung = false;  // still running at the bound: it was killed
    int status = 0;     // waitpid's status (of the kill, when hung)
};

namespace detail {

// Waits until `child` has ended or `deadline` passed: true when it ended (its status is then
// to be reaped). A descriptor for the process wakes the wait as it ends; without one (an old
// kernel) or when it cannot be polled, short sleeps between looks.
inline bool EndsBy(pid_t child, std::chrono::steady_clock::time_point deadline)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        int ready = 0;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ended{handle, POLLIN, 0};
            ready = poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready >= 0 || errno != EINTR)
                break;
        }
        close(handle);
        if (ready >= 0)
            return ready > 0;
    }
    siginfo_t info{};
    for (;;) {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            return true;  // nothing to wait for: the reap says what
        if (info.si_pid == child)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The child's status; -1, which reads as no clean exit, when it cannot be reaped.
inline int Reap(pid_t child)
{
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, 0) == child)
            return status;
        if (errno != EINTR)
            return -1;
    }
}

}  // namespace detail

// Reaps `child` once it ends; one still running after `patience` is killed, reaped and
// reported hung. Never run such a child's work again in the same files: what it wrote stays.
inline Ended Within(pid_t child, std::chrono::milliseconds patience)
{
    if (detail::EndsBy(child, std::chrono::steady_clock::now() + patience))
        return {false, detail::Reap(child)};
    kill(child, SIGKILL);
    return {true, detail::Reap(child)};
}

}  // namespace child_wait
