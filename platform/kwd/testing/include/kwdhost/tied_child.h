#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kwdhost {

// A program a test starts beside itself (a stand-in server, a script): spawned, never forked,
// so that the child runs none of the test's code before its exec, whatever threads the test
// has; and ended by the kernel once the test process is gone, from whichever thread it was
// started and however the test ends.
struct TiedChild {
    pid_t pid = -1;
    // The read end of the child's standard output (close-on-exec); -1 when it did not start.
    int stdoutFd = -1;
    std::string error;
};

// Starts `argv` (argv[0] searched in PATH) in `directory` (the test's own when empty). The
// child inherits only the standard input and error; its output goes to `stdoutFd`. The
// caller ends and waits for `pid` and closes `stdoutFd`.
TiedChild SpawnTiedChild(const std::vector<std::string>& argv, const std::string& directory = std::string());

}  // namespace kwdhost
