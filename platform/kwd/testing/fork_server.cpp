#include "kwdhost/fork_server.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "kwd/host/device.h"

namespace kwdhost {
namespace {

std::map<std::string, ForkJob>& Jobs()
{
    static std::map<std::string, ForkJob> jobs;
    return jobs;
}

bool ReadAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A request: the job's name and argument, each as a length and its bytes.
bool WriteText(int fd, const std::string& text)
{
    const auto length = static_cast<uint32_t>(text.size());
    return WriteAll(fd, &length, sizeof length) && WriteAll(fd, text.data(), text.size());
}

bool ReadText(int fd, std::string& text)
{
    uint32_t length = 0;
    if (!ReadAll(fd, &length, sizeof length)) {
        return false;
    }
    text.resize(length);
    return ReadAll(fd, text.data(), length);
}

// The server's loop: a child per request, its pid and then its wait status answered. Ends
// when the test process closes its end (or is gone).
[[noreturn]] void Serve(int requests, int answers)
{
    for (;;) {
        std::string name;
        std::string argument;
        if (!ReadText(requests, name) || !ReadText(requests, argument)) {
            ::_exit(0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(requests);
            ::close(answers);
            const auto job = Jobs().find(name);
            ::_exit(job == Jobs().end() ? 125 : job->second(argument));
        }
        // The pid first, for the test to kill a child that hangs; its status once it ended.
        const int32_t pid = child;
        if (!WriteAll(answers, &pid, sizeof pid)) {
            ::_exit(0);
        }
        int status = 0;
        if (child > 0) {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        const int32_t answer = status;
        if (!WriteAll(answers, &answer, sizeof answer)) {
            ::_exit(0);
        }
    }
}

class Server : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Only a process of one thread may be the server's model.
        if (ThreadCount() != 1) {
            startError_ = "the test program had " + std::to_string(ThreadCount()) + " threads before its first test";
            return;
        }
        int toServer[2];
        int fromServer[2];
        if (::pipe2(toServer, O_CLOEXEC) != 0 || ::pipe2(fromServer, O_CLOEXEC) != 0) {
            startError_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        const pid_t server = ::fork();
        if (server == 0) {
            ::close(toServer[1]);
            ::close(fromServer[0]);
            Serve(toServer[0], fromServer[1]);
        }
        ::close(toServer[0]);
        ::close(fromServer[1]);
        if (server < 0) {
            startError_ = std::string("fork: ") + std::strerror(errno);
            ::close(toServer[1]);
            ::close(fromServer[0]);
            return;
        }
        pid_ = server;
        requests_ = toServer[1];
        answers_ = fromServer[0];
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            ::close(requests_);
            ::close(answers_);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    ProgramRun Run(const std::string& name, const std::string& argument, std::chrono::milliseconds cap)
    {
        // One request at a time: the answers come in the requests' order.
        const std::lock_guard<std::mutex> lock(mutex_);
        ProgramRun run;
        if (pid_ <= 0) {
            run.error = "no fork server: " + startError_;
            return run;
        }
        int32_t child = -1;
        int32_t status = 0;
        if (!WriteText(requests_, name) || !WriteText(requests_, argument)) {
            run.error = "the fork server took no request";
            return run;
        }
        pollfd ready{answers_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(cap.count()));
        if (polled != 1 || !ReadAll(answers_, &child, sizeof child)) {
            run.error = "the fork server did not answer";
            return run;
        }
        ready.revents = 0;
        if (::poll(&ready, 1, static_cast<int>(cap.count())) != 1) {
            ::kill(child, SIGKILL);
            run.timedOut = true;
            run.error = "the child did not end within " + std::to_string(cap.count()) + " ms";
        }
        if (!ReadAll(answers_, &status, sizeof status)) {
            run.error = "the fork server did not answer";
            return run;
        }
        if (run.timedOut) {
            return run;
        }
        if (child < 0) {
            run.error = "the fork server could not fork";
        } else if (WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        } else {
            run.error = "the child ended by signal " + std::to_string(WTERMSIG(status));
        }
        return run;
    }

private:
    std::mutex mutex_;
    pid_t pid_ = -1;
    int requests_ = -1;
    int answers_ = -1;
    std::string startError_ = "not started";
};

Server* TheServer()
{
    // Owned by gtest once added.
    static Server* const server = [] {
        auto* made = new Server;
        ::testing::AddGlobalTestEnvironment(made);
        return made;
    }();
    return server;
}

}  // namespace

bool RegisterForkJob(const char* name, ForkJob job)
{
    Jobs()[name] = job;
    TheServer();
    return true;
}

ProgramRun RunForkJob(const std::string& name, const std::string& argument, std::chrono::milliseconds cap)
{
    return TheServer()->Run(name, argument, cap);
}

int ThreadCount()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

std::string CutArgument(long step, const std::string& deviceFolder)
{
    return std::to_string(step) + ":" + deviceFolder;
}

bool OpenCutDevice(const std::string& argument, const std::string& appId, long& step)
{
    int folderAt = 0;
    return std::sscanf(argument.c_str(), "%ld:%n", &step, &folderAt) == 1 && folderAt > 0 &&
           Kwd::Host::Device::Open(argument.substr(static_cast<std::size_t>(folderAt)), appId) == Kwd::E_SUCCESS;
}

}  // namespace kwdhost
