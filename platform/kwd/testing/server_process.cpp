#include "kwdhost/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "kwdhost/tied_child.h"

namespace kwdhost {

namespace {

constexpr std::chrono::milliseconds kPortWait{20000};

// Waits for `fd` to be readable: false when `deadline` (none: for ever) passes first.
bool Readable(int fd, const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60000));
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeout);
        if (polled > 0) {
            return true;
        }
        if (polled < 0 && errno != EINTR) {
            return false;
        }
    }
}

struct Line {
    std::string text;    // without its line feed
    bool whole = false;  // false when the stream ended, failed or `deadline` passed first
};

// What `fd` gives up to its first line feed, read a chunk at a time (a byte a read cost a poll
// and a read for each byte of a stand-in's long answers). The wait is one deadline for the
// whole line, and a signal that cuts a poll or a read short only resumes it.
Line ReadLine(int fd, const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    Line line;
    while (Readable(fd, deadline)) {
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        char* end = std::find(chunk, chunk + got, '\n');
        line.text.append(chunk, static_cast<std::size_t>(end - chunk));
        if (end != chunk + got) {
            line.whole = true;
            break;
        }
    }
    return line;
}

// The first line the child writes, or "" when none comes within the wait.
std::string ReadFirstLine(int fd)
{
    Line line = ReadLine(fd, std::chrono::steady_clock::now() + kPortWait);
    return line.whole ? line.text : std::string();
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv)
{
    const TiedChild child = SpawnTiedChild(argv);
    pid_ = child.pid;
    if (pid_ > 0) {
        firstLine_ = ReadFirstLine(child.stdoutFd);
        port_ = static_cast<unsigned short>(std::atoi(firstLine_.c_str()));
        ::close(child.stdoutFd);
    }
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ServerProcess::Running()
{
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) != 0) {
        pid_ = -1;
    }
    return pid_ > 0;
}

std::string ExchangeLine(int port, const std::string& line, std::chrono::milliseconds wait)
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (wait != std::chrono::milliseconds::max()) {
        deadline = std::chrono::steady_clock::now() + wait;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Line answer;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string out = line + "\n";
        if (::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            answer = ReadLine(fd, deadline);
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return answer.whole || !deadline ? answer.text : std::string();
}

}  // namespace kwdhost
