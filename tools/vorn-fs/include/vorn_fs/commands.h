// The commands of vorn-fs. Each works on the mounted volume through the file-system API,
// writes its results to `out` and its complaints to `err`, and returns the exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

constexpr int kExitOk = 0, kExitFailure = 1, kExitUsage = 2;

struct Command {
    const char* name;
    int minArgs, maxArgs;
    bool writes;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    const char* usage;
};

// The command of that name, or null.
const Command* FindCommand(const std::string& name);
const std::vector<Command>& AllCommands();
