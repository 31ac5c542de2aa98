// A run of the workload ended by a cut at one write step, as a power cut would end it: in a
// child process, so that the test goes on over what the files hold afterwards; or a run in
// which one write step fails.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "kwd/host/write_faults.h"

namespace yx::test {

// True when the cut came; false when the workload ran to its end, which it must have passed.
inline bool cutAt(long step, const std::function<bool()>& workload)
{
    const pid_t child = fork();
    if (child == 0) {
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::CutAt(step);
        _exit(workload() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool cut = WIFEXITED(status) && WEXITSTATUS(status) == Kwd::Host::WriteFaults::kCutExitCode;
    if (!cut) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
    }
    return cut;
}

// True when the workload, run with the write at `step` failing, reports that it failed.
inline bool failedAt(long step, const std::function<bool()>& workload)
{
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(step);
    const bool succeeded = workload();
    Kwd::Host::WriteFaults::Reset();
    return !succeeded;
}

// The steps a sweep of `total` write steps tries: every one when the environment variable is
// set, else an even sample of about `samples`.
inline std::vector<long> sweepSteps(long total, const char* everyStepVariable, long samples)
{
    std::vector<long> steps;
    const bool whole = std::getenv(everyStepVariable) != nullptr;
    const long stride = whole || total <= samples ? 1 : total / samples;
    for (long step = 1; step <= total; step += stride)
        steps.push_back(step);
    return steps;
}

}  // namespace yx::test
