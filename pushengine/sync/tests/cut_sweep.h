// A run of the workload ended by a cut at one write step, as a power cut would end it: in a
// child process, so that the test goes on over what the files hold afterwards; or a run in
// which one write step fails; or one run that keeps the files as a cut at each of several
// steps would leave them, for a sweep whose workload is long.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kwd/host/device.h"
#include "kwd/host/write_faults.h"
#include "testing/case_sample.h"
#include "testing/child_exit.h"

namespace yx::test {

// A child still running after its patience is killed and its test fails, naming its step;
// the step is not tried again, since what the child wrote stays in the files.
using child_wait::kChildPatience;

// True when the cut came; false when the workload ran to its end, which it must have passed.
inline bool cutAt(long step, const std::function<bool()>& workload, std::chrono::milliseconds patience = kChildPatience)
{
    const pid_t child = fork();
    if (child == 0) {
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::CutAt(step);
        _exit(workload() ? 0 : 1);
    }
    const std::optional<int> code = child_wait::ExitCode(child, "step " + std::to_string(step), patience);
    if (!code)
        return false;
    const bool cut = *code == Kwd::Host::WriteFaults::kCutExitCode;
    if (!cut) {
        EXPECT_EQ(*code, 0) << "step " << step;
    }
    return cut;
}

// As cutAt, with `prepare` run whole first and the steps counted from the workload's start:
// for a cut in a change that follows others (a failure among them), in the same session.
inline bool cutAfter(const std::function<bool()>& prepare, long step, const std::function<bool()>& workload,
                     std::chrono::milliseconds patience = kChildPatience)
{
    const pid_t child = fork();
    if (child == 0) {
        Kwd::Host::WriteFaults::Reset();
        if (!prepare())
            _exit(2);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::CutAt(step);
        _exit(workload() ? 0 : 1);
    }
    const std::optional<int> code = child_wait::ExitCode(child, "step " + std::to_string(step), patience);
    if (!code)
        return false;
    EXPECT_TRUE(*code >= 0 && *code != 2) << "the preparation went otherwise, step " << step;
    return *code == Kwd::Host::WriteFaults::kCutExitCode;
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

// The workload run once to its end, with the files of `folder` copied, before each of `steps`
// (ascending) changes anything, into a folder of `keep` named after the step: what a cut at
// that step would leave, since a cut ends the process before its step. True when the workload
// succeeded and met every step. Far cheaper than a run up to each cut, for the same files.
inline bool keptAt(const std::vector<long>& steps, const std::filesystem::path& folder,
                   const std::filesystem::path& keep, const std::function<bool()>& workload)
{
    size_t next = 0;
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::Watch([&](long step) {
        if (next < steps.size() && steps[next] == step) {
            const std::filesystem::path copy = keep / std::to_string(step);
            std::filesystem::create_directories(copy);
            std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
            ++next;
        }
    });
    const bool succeeded = workload();
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(next, steps.size()) << "steps the run never took";
    return succeeded && next == steps.size();
}

// As keptAt, in a child process after `prepare` (the steps counted from the workload's start,
// as cutAfter counts them): the files kept are what cutAfter's run cut at each step would
// leave, and the test process's own state stays as it was, as it does after a cut. True
// when the preparation and the workload succeeded and the workload met every step.
inline bool keptInChild(const std::function<bool()>& prepare, const std::vector<long>& steps,
                        const std::filesystem::path& folder, const std::filesystem::path& keep,
                        const std::function<bool()>& workload, std::chrono::milliseconds patience = kChildPatience)
{
    const pid_t child = fork();
    if (child == 0) {
        Kwd::Host::WriteFaults::Reset();
        _exit(prepare() && keptAt(steps, folder, keep, workload) ? 0 : 1);
    }
    return child_wait::ExitCode(child, "the run that keeps the cuts' files", patience) == 0;
}

// The files of `folder` replaced by those of `copy`; the folder itself stays, as the platform
// may hold it open.
inline void putBack(const std::filesystem::path& folder, const std::filesystem::path& copy)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    std::filesystem::copy(copy, folder, std::filesystem::copy_options::recursive);
    Kwd::Host::Device::FilesChanged();  // changed beside the platform: its kept room is stale
}

// The files of `folder` replaced by those keptAt kept at `step`.
inline void restoreKept(const std::filesystem::path& folder, const std::filesystem::path& keep, long step)
{
    putBack(folder, keep / std::to_string(step));
}

// The steps a sweep of `total` write steps tries: every one when the environment variable is
// set or VORN_EVERY_CASE names the test, else the first and the last and an even sample of
// about `samples` between them that moves on with each commit (testing/case_sample.h).
inline std::vector<long> sweepSteps(long total, const char* everyStepVariable, long samples)
{
    const std::string sweep = case_sample::CurrentTest();
    const bool whole = std::getenv(everyStepVariable) != nullptr;
    const long stride = whole || total <= samples ? 1 : total / samples;
    const case_sample::Steps spread = case_sample::Spread(sweep, stride);
    std::vector<long> steps;
    for (long step = 1; step <= total; ++step) {
        if (step == 1 || step == total || (step - spread.first) % spread.stride == 0)
            steps.push_back(step);
    }
    case_sample::Record(sweep, steps.size(), static_cast<size_t>(total));
    return steps;
}

}  // namespace yx::test
