#include "kwdhost/tied_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spawning_thread.h"

extern char** environ;

namespace kwdhost {

TiedChild SpawnTiedChild(const std::vector<std::string>& argv, const std::string& directory)
{
    TiedChild child;
    int out[2];
    // Close-on-exec: a child another thread starts meanwhile must not hold the write end.
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        child.error = argv.empty() ? "nothing to run" : std::string("pipe: ") + std::strerror(errno);
        return child;
    }
    // The launcher has the kernel kill the child once this process is gone: a test a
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
    // stays the test's: a child holding it would keep its reader from ever seeing the end.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    // The child's signals unblocked, whatever the spawning thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    int failure = 0;
    RunOnSpawningThread(
        [&] { failure = ::posix_spawn(&child.pid, args[0], &actions, &attributes, args.data(), environ); });
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failure != 0) {
        child.pid = -1;
        child.error = std::string("posix_spawn: ") + std::strerror(failure);
        ::close(out[0]);
        return child;
    }
    child.stdoutFd = out[0];
    return child;
}

}  // namespace kwdhost
