#include "kwdhost/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace kwdhost {
namespace {

constexpr std::chrono::milliseconds kPollEvery{2};

// The program's own path, read before the spawn: the child only execs.
std::string ThisProgram()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

ProgramRun WaitForProgram(pid_t pid, std::chrono::milliseconds cap)
{
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + cap;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            run.error = std::string("waitpid: ") + std::strerror(errno);
            return run;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            run.error = "the child did not end within " + std::to_string(cap.count()) + " ms";
            return run;
        }
        std::this_thread::sleep_for(kPollEvery);
    }
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.error = "the child ended by signal " + std::to_string(WTERMSIG(status));
    }
    return run;
}

pid_t StartThisProgramTest(const std::string& test, const std::vector<std::string>& environment, std::string* error)
{
    const std::string program = ThisProgram();
    const std::string filter = "--gtest_filter=" + test;
    const std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                            const_cast<char*>(alsoDisabled.c_str()), nullptr};
    std::vector<char*> envp;
    // An entry asked for wins over the program's own of that name.
    const auto asked = [&](const char* entry) {
        const char* end = std::strchr(entry, '=');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - entry) + 1 : std::strlen(entry);
        for (const std::string& mine : environment) {
            if (mine.compare(0, length, entry, length) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!asked(*entry)) {
            envp.push_back(*entry);
        }
    }
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    if (program.empty()) {
        if (error != nullptr) {
            *error = "this program's path is unknown";
        }
        return -1;
    }
    // The child's test report is no part of this test's; its errors (a sanitizer's) are.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (error != nullptr) {
            *error = std::string("posix_spawn: ") + std::strerror(spawned);
        }
        return -1;
    }
    return pid;
}

ProgramRun RunThisProgramTest(const std::string& test, const std::vector<std::string>& environment,
                              std::chrono::milliseconds cap)
{
    ProgramRun run;
    const pid_t pid = StartThisProgramTest(test, environment, &run.error);
    return pid < 0 ? run : WaitForProgram(pid, cap);
}

}  // namespace kwdhost
