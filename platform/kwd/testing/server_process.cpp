#include "kwdhost/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "kwdhost/tied_child.h"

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
