#pragma once

#include <cstdio>

// `vantor-render batch`: command lines read from a stream, run one after another in this
// process, each answered as a start of its own would answer it (its exit status, what it
// printed, its messages). A test that asks for hundreds of pages and documents pays for one
// start instead of hundreds.
namespace vantor_render {

// A command line's run: the tool's own main but for the batch.
using CommandRun = int (*)(int argc, char** argv);

// Reads `in` to its end, a command line a line (its arguments separated by tabs, argv[0] not
// given; an empty line has none); leading NAME=VALUE words set variables for that line's
// run alone, as env(1) takes them. For each, runs `run` with standard output and error caught, and writes to standard
// output "status S out N err M\n" and then the N bytes it printed and the M bytes of its
// messages; a line holding a NUL byte is answered with status 2 and not run. 0 when every
// line was answered (whatever their statuses), 1 with a message when the output could not be
// caught or a standard stream is closed.
int RunBatch(std::FILE* in, const char* tool, CommandRun run);

}  // namespace vantor_render
