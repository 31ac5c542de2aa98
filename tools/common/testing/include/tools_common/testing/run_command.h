// Runs a tool as a user's shell would and keeps what it printed, for the tests of the host
// tools: their output goes through a pipe, as it does into a log file or another program.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tools_common::testing {

struct CommandOutcome {
    int exit_code;  // -1 when the command did not exit normally
    std::string out;  // what the command wrote to its standard output
};

// `command` is a shell command line; redirect its standard error in it where it matters.
inline CommandOutcome run_command(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace tools_common::testing
