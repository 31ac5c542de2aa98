// Runs a command as a user's shell would and keeps what it printed: its output goes through
// a pipe, as it does into a log file or another program. Header-only, so that host tools
// and the test support of any folder share it without linking a host library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::tools {

struct CommandOutcome {
    int exit_code;    // -1 when the command could not start or did not exit normally
    std::string out;  // what the command wrote to its standard output
    std::string err;  // what it wrote to its standard error, when that was kept apart
};

// Where the command's standard error goes: where the caller's goes unless the command line
// redirects it, or into CommandOutcome::err.
enum class StandardError { kShared, kKeptApart };

namespace run_command_detail {

inline std::string read_all(std::FILE* stream)
{
    std::string text;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;)
        text.append(chunk, n);
    return text;
}

inline CommandOutcome run_piped(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}, {}};
    std::string out = read_all(pipe);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(out), {}};
}

}  // namespace run_command_detail

// A word quoted for the shell, whatever quotes it holds.
inline std::string shell_quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `command` (a shell command line) as a command line that sends it SIGTERM `seconds` after it
// starts, and nothing else, unless it ended before; it waits for the command and ends with
// its status. SIGKILL ends it `grace` seconds later. Not timeout(1): its SIGCONT after the
// TERM can come just as LeakSanitizer's tracer attaches the exiting program, and cancels the
// stop the tracer waits for, which leaves the program spinning for ever. The watcher holds
// none of the command's output, so a reader sees its end as soon as the command ends, and it
// goes with its sleep once the command ended.
inline std::string terminated_after(const std::string& command, double seconds, int grace)
{
    const std::string watcher = "(trap 'kill $s 2>/dev/null; exit 0' TERM; sleep " + std::to_string(seconds) +
                                " & s=$!; wait $s && kill -TERM $p 2>/dev/null) </dev/null >/dev/null 2>&1 & w=$!; ";
    return "timeout -s KILL " + std::to_string(seconds + grace) + " sh -c " +
           shell_quoted(command + " & p=$!; " + watcher + "wait $p; r=$?; kill -TERM $w 2>/dev/null; exit $r");
}

// `command` is a shell command line.
inline CommandOutcome run_command(const std::string& command, StandardError error = StandardError::kShared)
{
    if (error == StandardError::kShared)
        return run_command_detail::run_piped(command);
    // A file rather than a second pipe: reading two pipes in turn could stall the command.
    char path[] = "/tmp/vorn-stderr-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {-1, {}, {}};
    close(fd);
    // The braces send the standard error of the whole command line, pipes and lists
    // included, to the file.
    CommandOutcome outcome = run_command_detail::run_piped("{ " + command + "\n} 2>'" + path + "'");
    if (std::FILE* err = std::fopen(path, "rb")) {
        outcome.err = run_command_detail::read_all(err);
        std::fclose(err);
    }
    unlink(path);
    return outcome;
}

}  // namespace vorn::tools
