// The command line of vorn-fs, IMAGE[@PARTITION] COMMAND [ARGS], read with the host tools'
// parser: the tool's options, then the command's own options and operands, with the
// usage errors of every host tool.
#pragma once

#include <string>
#include <variant>

#include "vorn_fs/commands.h"

struct Invocation {
    std::string image;  // IMAGE[@PARTITION]
    const Command* command;
    CommandArgs args;
};

// What to do, or the status to exit with: 0 after --help printed the usage on standard
// output, 2 after a usage error on standard error.
std::variant<Invocation, int> ReadInvocation(int argc, const char* const* argv);
