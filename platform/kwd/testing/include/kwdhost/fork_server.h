#pragma once

#include <chrono>
#include <string>

#include "kwdhost/program_run.h"

// A process forked once at the test program's start, before any thread, that forks a child
// for each request: a child of a process with threads may hold a lock another thread held at
// the fork (the allocator's, a log's, the app's own) and wait for it for ever, while a child
// of this one has only ever had one thread. Cheaper than running the program again.
namespace kwdhost {

// A job a child runs: its exit code for `argument`. Runs in a fresh copy of the program as it
// stood before its first test (no device open, no test's state).
using ForkJob = int (*)(const std::string& argument);

// Registers `job` under `name`; made at static initialisation, which also arranges for the
// server to start before the first test. True, for use as a static's initialiser.
bool RegisterForkJob(const char* name, ForkJob job);

// Runs job `name` with `argument` in a fresh child of the server; waits for it at most `cap`
// of real time, then kills it.
ProgramRun RunForkJob(const std::string& name, const std::string& argument, std::chrono::milliseconds cap);

// The threads this process has now (1 in a child of the server).
int ThreadCount();

// The argument of a job that cuts a device's writes: the step and the device folder.
std::string CutArgument(long step, const std::string& deviceFolder);

// In a job: opens the device folder `argument` names as app `appId` and reads its `step`;
// false for an argument or a folder that does not open.
bool OpenCutDevice(const std::string& argument, const std::string& appId, long& step);

}  // namespace kwdhost
