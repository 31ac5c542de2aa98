// Runs this test program again, in a fresh process, for one of its tests. A forked child of
// a test that has threads (the device's UI thread, say) holds whatever lock another thread
// held at the fork (the allocator's, a log's, the app's own) and can never take it; a child
// that execs first starts with no lock held.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kwdhost {

struct ProgramRun {
    // The exit code of a program that ended by itself; -1 otherwise.
    int exitCode = -1;
    // True when it did not end within its time and was killed.
    bool timedOut = false;
    std::string error;
};

// Starts the one test `test` ("Suite.Name") of this program, with `environment` added to its
// own, and returns at once; -1 with `error` set when it could not start.
pid_t StartThisProgramTest(const std::string& test, const std::vector<std::string>& environment,
                           std::string* error = nullptr);

// Waits for `pid` at most `cap` of real time, then kills it.
ProgramRun WaitForProgram(pid_t pid, std::chrono::milliseconds cap);

// Runs the one test `test` ("Suite.Name") of this program with `environment` ("NAME=value")
// added to its own, and waits for it at most `cap` of real time (a loaded machine is slow:
// the cap only guards against a hang).
ProgramRun RunThisProgramTest(const std::string& test, const std::vector<std::string>& environment,
                              std::chrono::milliseconds cap);

}  // namespace kwdhost
