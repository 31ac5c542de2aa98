#include "kwdhost/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "spawning_thread.h"

extern char** environ;

namespace kwdhost {

namespace {

constexpr std::chrono::milliseconds kPortWait{20000};

// The first line the child writes, or "" when none comes within the wait. The wait is one
// deadline for the whole line, and a signal that cuts a poll or a read short only resumes it.
std::string ReadFirstLine(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + kPortWait;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::string();
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled != 1) {
            return std::string();
        }
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::string();
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                return line;
            }
            line += chunk[i];
        }
    }
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv)
{
    int out[2];
    // Close-on-exec: a child another thread starts meanwhile must not hold the write end.
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    // The launcher has the kernel kill the server once this process is gone: a test a
    // sanitiser halts leaves no server holding the test runner's output open.
    const std::string parent = std::to_string(::getpid());
    std::vector<char*> args{const_cast<char*>(KWDHOST_SERVER_LAUNCHER), const_cast<char*>(parent.c_str())};
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // posix_spawn, not fork: a forked child of a process with threads (the HTTP engine's,
    // from a test's first transfer on) runs the parent's code, with its sanitiser hooks, until
    // it execs, and can wait for ever on a lock another thread held at the fork.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Whatever else the test holds open without close-on-exec (a pipe, a socket, a database)
    // stays the test's: a server holding it would keep its reader from ever seeing the end.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The server's signals unblocked, whatever the spawning thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    RunOnSpawningThread([&] {
        if (::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) != 0) {
            pid = -1;
        }
    });
    pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (pid_ > 0) {
        firstLine_ = ReadFirstLine(out[0]);
        port_ = static_cast<unsigned short>(std::atoi(firstLine_.c_str()));
    }
    ::close(out[0]);
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
std::string ExchangeLine(int port, const std::string& line)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string out = line + "\n";
        if (::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            char c = 0;
            while (::read(fd, &c, 1) == 1 && c != '\n') {
                answer += c;
            }
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return answer;
}

}  // namespace kwdhost
