#include "kwdhost/server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace kwdhost {

namespace {

constexpr int kPortWaitMilliseconds = 20000;

// The first line the child writes, or "" when none comes in time.
std::string ReadFirstLine(int fd)
{
    std::string line;
    char c = 0;
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, kPortWaitMilliseconds) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv)
{
    int out[2];
    if (argv.empty() || ::pipe(out) != 0) {
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    firstLine_ = ReadFirstLine(out[0]);
    port_ = static_cast<unsigned short>(std::atoi(firstLine_.c_str()));
    ::close(out[0]);
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace kwdhost
