// The fork server: a child per request, of a process that never had a second thread, its
// end reported as it came, a hung child killed.
#include "kwdhost/fork_server.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Taken by a thread of the test and then by a child: a child that shared the test's memory
// as it stands would wait for it for ever.
std::mutex gShared;

int ThreadsOfChild(const std::string&) { return kwdhost::ThreadCount(); }

int TakesTheSharedLock(const std::string&)
{
    const std::lock_guard<std::mutex> lock(gShared);
    return 0;
}

int ExitsWith(const std::string& argument) { return std::stoi(argument); }

int KillsItself(const std::string&)
{
    ::raise(SIGKILL);
    return 0;
}

int Hangs(const std::string&)
{
    for (;;) {
        ::pause();
    }
}

const bool kRegistered = kwdhost::RegisterForkJob("threads", ThreadsOfChild) &&
                         kwdhost::RegisterForkJob("shared-lock", TakesTheSharedLock) &&
                         kwdhost::RegisterForkJob("exit", ExitsWith) && kwdhost::RegisterForkJob("kill", KillsItself) &&
                         kwdhost::RegisterForkJob("hang", Hangs);

TEST(ForkServer, AChildTakesNoneOfTheLocksTheTestsThreadsHold)
{
    ASSERT_TRUE(kRegistered);
    std::mutex stateMutex;
    std::condition_variable changed;
    bool held = false;
    bool done = false;
    std::thread holder([&] {
        const std::lock_guard<std::mutex> shared(gShared);
        std::unique_lock<std::mutex> state(stateMutex);
        held = true;
        changed.notify_all();
        changed.wait(state, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> state(stateMutex);
        changed.wait(state, [&] { return held; });
    }
    const kwdhost::ProgramRun threads = kwdhost::RunForkJob("threads", "", 60s);
    const kwdhost::ProgramRun locked = kwdhost::RunForkJob("shared-lock", "", 60s);
    {
        const std::lock_guard<std::mutex> state(stateMutex);
        done = true;
    }
    changed.notify_all();
    holder.join();
    EXPECT_EQ(threads.exitCode, 1) << threads.error;
    EXPECT_EQ(locked.exitCode, 0) << locked.error;
    EXPECT_FALSE(locked.timedOut);
}

TEST(ForkServer, EachEndIsReportedAsItCame)
{
    struct Case {
        const char* job;
        const char* argument;
        int exitCode;
        bool timedOut;
        bool error;
    };
    const Case cases[] = {
        {"exit", "0", 0, false, false},         {"exit", "99", 99, false, false}, {"kill", "", -1, false, true},
        {"no such job", "", 125, false, false}, {"hang", "", -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.job) + " " + c.argument);
        const kwdhost::ProgramRun run = kwdhost::RunForkJob(c.job, c.argument, c.timedOut ? 300ms : 60s);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.error;
        EXPECT_EQ(run.timedOut, c.timedOut);
        EXPECT_EQ(!run.error.empty(), c.error) << run.error;
    }
    // The server goes on after a hung child.
    EXPECT_EQ(kwdhost::RunForkJob("exit", "7", 60s).exitCode, 7);
}

}  // namespace
