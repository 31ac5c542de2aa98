// How a stand-in ends: with the test process that started it, however that process ends, and
// holding none of the test's descriptors but its standard ones. A server left behind keeps
// the test runner's output pipe open, and the runner waits for its time-out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kwdhost/server_process.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kEndWait{1};

// Reads `fd` until every writer has closed it, for at most `wait`: true when the end came.
// The first line read, if `line` is given, stops the read there instead.
bool ReadUntil(int fd, std::chrono::milliseconds wait, std::string* line = nullptr)
{
    const auto deadline = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled != 1)
            return false;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (line && c == '\n')
            return true;
        if (line)
            *line += c;
    }
}

// The miniature test process, its standard output and error on one pipe as under a test
// runner; the read end is returned in `out`.
pid_t StartParent(const std::vector<std::string>& server, int* out)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> args{const_cast<char*>(KWD_SERVER_PARENT)};
    for (const std::string& arg : server)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    *out = pipe[0];
    return pid;
}

TEST(ServerProcessEnd, AServerEndsWithinASecondOfItsTestsKill)
{
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"a Python stand-in", {"/usr/bin/python3", KWD_HTTP_SERVER}},
        // The kernel ends the shell; the stand-in beneath it sees its parent go.
        {"a Python stand-in under a shell", {"/bin/sh", "-c", "/usr/bin/python3 '" KWD_HTTP_SERVER "' & wait"}},
        // Deaf to every signal it may be sent but the one nothing can ignore, and to its input.
        {"a program that watches nothing", {"/bin/sh", "-c", "trap '' HUP INT TERM PIPE; echo 1; exec sleep 30"}},
        // Its parent gone before it begins to watch, as when the test dies as it prints its port.
        {"a Python stand-in whose watch begins late",
         {"/bin/sh", "-c", "/usr/bin/python3 -c \"$0\" & wait",
          "import sys, time; sys.path.insert(0, '" KWD_LOOPBACK_SERVICE_DIR "'); import loopback_service; "
          "print(1, flush=True); time.sleep(0.3); loopback_service.exit_when_parent_goes(); time.sleep(30)"}},
        {"one started from a thread that ended",
         {"--from-a-thread", "/bin/sh", "-c", "trap '' HUP INT TERM PIPE; echo 1; exec sleep 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int out = -1;
        const pid_t parent = StartParent(c.argv, &out);
        ASSERT_GT(parent, 0);
        std::string first;
        const bool started = ReadUntil(out, std::chrono::seconds(20), &first);
        ::kill(parent, SIGKILL);
        while (::waitpid(parent, nullptr, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(started && !first.empty()) << "the server did not start: '" << first << "'";
        EXPECT_TRUE(ReadUntil(out, kEndWait)) << "a server still holds the killed test's output";
        ::close(out);
    }
}

// At each moment of its start: before the launcher asks to end with the test, before and
// during the exec, while the stand-in starts up.
TEST(ServerProcessEnd, AServerEndsWithItsTestKilledAtAnyMomentOfItsStart)
{
    const std::vector<std::string> server{"/usr/bin/python3", KWD_HTTP_SERVER};
    for (const int micros : {0, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        SCOPED_TRACE("killed " + std::to_string(micros) + " us after it was started");
        int out = -1;
        const pid_t parent = StartParent(server, &out);
        ASSERT_GT(parent, 0);
        ::usleep(static_cast<useconds_t>(micros));
        ::kill(parent, SIGKILL);
        while (::waitpid(parent, nullptr, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(ReadUntil(out, kEndWait)) << "a server still holds the killed test's output";
        ::close(out);
    }
}

// Whether `pid`, a child of this process, has not ended (it is not reaped).
bool Running(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// A thread's end is not the test's: the kernel's death signal follows the thread that
// spawned a child, so a server a fixture starts from a thread of its own must outlive it.
TEST(ServerProcessEnd, AServerStartedFromAThreadOutlivesTheThread)
{
    std::unique_ptr<kwdhost::ServerProcess> server;
    pid_t thread = 0;
    std::thread([&] {
        thread = ::gettid();
        server = std::make_unique<kwdhost::ServerProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "echo $$; exec sleep 30"});
    }).join();
    // Joined is not yet gone: the thread's death signals go out as its task ends.
    const std::string task = "/proc/self/task/" + std::to_string(thread);
    for (int i = 0; i < 500 && ::access(task.c_str(), F_OK) == 0; ++i)
        ::usleep(10000);
    const pid_t pid = static_cast<pid_t>(std::atoi(server->FirstLine().c_str()));
    ASSERT_GT(pid, 0) << server->FirstLine();
    // The signal is sent by then, but the server takes it in its own time.
    for (int i = 0; i < 50 && Running(pid); ++i)
        ::usleep(10000);
    EXPECT_TRUE(Running(pid)) << "the server ended with the thread that started it";
}

// The signals a thread of this process blocks, by the thread's name; 0 when none has it.
uint64_t BlockedSignalsOf(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        if (!std::getline(comm, found) || found != name)
            continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0)
                return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

// The thread servers are spawned from neither hands its blocked signals to a server nor
// takes a signal meant for the test's own threads.
TEST(ServerProcessEnd, SpawningBlocksNoneOfTheServersSignalsAndTakesNoneOfTheTests)
{
    // Not through a shell, which unblocks its signals itself.
    kwdhost::ServerProcess server({"/bin/grep", "SigBlk", "/proc/self/status"});
    EXPECT_EQ(server.FirstLine(), "SigBlk:\t0000000000000000");
    const uint64_t blocked = BlockedSignalsOf("kwdhost-spawner");
    for (const int signal : {SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD})
        EXPECT_TRUE(blocked >> (signal - 1) & 1) << "the spawning thread can take signal " << signal;
}

TEST(ServerProcessEnd, AServerHoldsNoneOfTheTestsOtherDescriptors)
{
    // Without close-on-exec, as a test's own pipe, socket or database file can be.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    kwdhost::ServerProcess server({"/bin/sh", "-c", "echo 1; exec sleep 30"});
    ASSERT_EQ(server.FirstLine(), "1");
    ::close(held[1]);
    EXPECT_TRUE(ReadUntil(held[0], kEndWait)) << "the server holds the write end";
    ::close(held[0]);
}

}  // namespace
