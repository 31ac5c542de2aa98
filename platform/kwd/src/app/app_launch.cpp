#include "app_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "kwd/host/app_run.h"
#include "kwd/host/device.h"

extern char** environ;

namespace Kwd::Internal {

namespace {

// The descriptor a child apphost writes its app's results to.
constexpr int kResultFd = 3;

std::mutex launchMutex;
std::string appHostProgram;
std::map<pid_t, std::string> children;  // running children by pid: their app ids
int resultChannel = -1;

// Results travel as netstrings: "5:hello," for each text.
std::string Encode(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts) {
        out += std::to_string(text.size()) + ":" + text + ",";
    }
    return out;
}

Results Decode(const std::string& bytes)
{
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t colon = bytes.find(':', at);
        char* end = nullptr;
        unsigned long length = std::strtoul(bytes.c_str() + at, &end, 10);
        if (colon == std::string::npos || end != bytes.c_str() + colon || length >= bytes.size() - colon - 1 ||
            bytes[colon + 1 + length] != ',') {
            return std::nullopt;
        }
        texts.push_back(bytes.substr(colon + 1, length));
        at = colon + 2 + length;
    }
    if (texts.empty()) {
        return std::nullopt;
    }
    return texts;
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    return bytes;
}

std::vector<std::string> ChildArguments(const AppLaunch& launch, const std::string& sharedObject)
{
    std::vector<std::string> argv = {appHostProgram, "--device", Host::Device::Folder(), "--app-id", launch.appId};
    if (!launch.appControlId.empty()) {
        argv.insert(argv.end(), {"--appcontrol", launch.appControlId, "--operation", launch.operationId, "--result-fd",
                                 std::to_string(kResultFd)});
        for (const std::string& data : launch.data) {
            argv.insert(argv.end(), {"--data", data});
        }
    }
    argv.push_back(sharedObject);
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    return argv;
}

pid_t Spawn(const std::vector<std::string>& argv, int resultEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (resultEnd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, resultEnd, kResultFd);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::optional<std::string> InstalledApp(const std::string& appId)
{
    if (appId.empty()) {
        return std::nullopt;
    }
    return Host::Device::Profile("apps", appId);
}

result StartApp(const AppLaunch& launch, std::function<void(const Results&)> answered)
{
    std::optional<std::string> sharedObject = InstalledApp(launch.appId);
    if (!sharedObject) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    std::lock_guard<std::mutex> lock(launchMutex);
    if (appHostProgram.empty()) {
        return Kwd::E_INVALID_STATE;
    }
    bool serves = !launch.appControlId.empty();
    int channel[2] = {-1, -1};
    if (serves && ::pipe2(channel, O_CLOEXEC) != 0) {
        return Kwd::E_SYSTEM;
    }
    // Above the descriptor the child gets it as, so that the copy drops close-on-exec.
    int resultEnd = serves ? ::fcntl(channel[1], F_DUPFD_CLOEXEC, kResultFd + 1) : -1;
    if (serves) {
        ::close(channel[1]);
    }
    pid_t pid = Spawn(ChildArguments(launch, *sharedObject), resultEnd);
    if (resultEnd >= 0) {
        ::close(resultEnd);
    }
    if (pid < 0) {
        if (serves) {
            ::close(channel[0]);
        }
        return Kwd::E_SYSTEM;
    }
    children[pid] = launch.appId;
    std::thread([pid, readEnd = channel[0], answered = std::move(answered)] {
        Results results = readEnd >= 0 ? Decode(ReadAll(readEnd)) : std::nullopt;
        if (readEnd >= 0) {
            ::close(readEnd);
        }
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard<std::mutex> ended(launchMutex);
            children.erase(pid);
        }
        if (answered) {
            answered(results);
        }
    }).detach();
    return E_SUCCESS;
}

bool IsChildRunning(const std::string& appId)
{
    std::lock_guard<std::mutex> lock(launchMutex);
    for (const auto& [pid, id] : children) {
        if (id == appId) {
            return true;
        }
    }
    return false;
}

void SetResultChannel(int fd)
{
    // Apps this one launches must not inherit it: the asker hears the end of the answer only
    // once every copy is closed.
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    std::lock_guard<std::mutex> lock(launchMutex);
    resultChannel = fd;
}

result SendResults(const std::vector<std::string>& results)
{
    std::lock_guard<std::mutex> lock(launchMutex);
    if (resultChannel < 0) {
        return Kwd::E_INVALID_STATE;
    }
    std::string bytes = Encode(results);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::write(resultChannel, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno != EINTR) {
            break;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ::close(resultChannel);
    resultChannel = -1;
    // The asker may be gone: then nobody hears the answer, and the app is told so.
    return sent == bytes.size() ? E_SUCCESS : Kwd::E_SYSTEM;
}

}  // namespace Kwd::Internal

namespace Kwd::Host {

void SetAppHostProgram(const std::string& path)
{
    std::lock_guard<std::mutex> lock(Internal::launchMutex);
    Internal::appHostProgram = path;
}

void SetAppControlResultChannel(int fd) { Internal::SetResultChannel(fd); }

void EndChildApps()
{
    {
        std::lock_guard<std::mutex> lock(Internal::launchMutex);
        for (const auto& [pid, id] : Internal::children) {
            ::kill(pid, SIGKILL);  // still ours: a child leaves the table only once reaped
        }
    }
    // Each child's waiter reaps it and answers its asker; the table empties as they do.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(Internal::launchMutex);
            if (Internal::children.empty()) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace Kwd::Host
