// A sweep's forked child waited for under the watchdog of child_wait.h, its end judged as a
// test judges it: a child that hangs or dies of a signal fails the test, naming the step it
// ran, since a failure raised on another thread (a host's UI thread that forked it) carries
// none of the test's traces.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "testing/child_wait.h"

namespace child_wait {

// The exit code of `child`, which runs the step `what` names; -1 when it died of a signal.
// Nothing when it never started or still ran after `patience`: it is killed then, and the
// test fails. Never run such a step again in the same files: what it wrote stays.
inline std::optional<int> ExitCode(pid_t child, const std::string& what,
                                   std::chrono::milliseconds patience = kChildPatience)
{
    if (child < 0) {
        ADD_FAILURE() << "the child of " << what << " did not start: " << std::strerror(errno);
        return std::nullopt;
    }
    const Ended ended = Within(child, patience);
    if (ended.hung) {
        ADD_FAILURE() << "the child of " << what << " hung: killed after " << patience.count() << " ms";
        return std::nullopt;
    }
    if (!WIFEXITED(ended.status))
        return -1;
    return WEXITSTATUS(ended.status);
}

// True when `child` exited, whatever its code; a child that hung, died of a signal or never
// started fails the test, naming `what`.
inline bool Exited(pid_t child, const std::string& what, std::chrono::milliseconds patience = kChildPatience)
{
    const std::optional<int> code = ExitCode(child, what, patience);
    if (code == -1)
        ADD_FAILURE() << "the child of " << what << " died of a signal";
    return code.value_or(-1) >= 0;
}

}  // namespace child_wait
