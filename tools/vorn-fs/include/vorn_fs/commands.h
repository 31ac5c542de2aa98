// The commands of vorn-fs. Each works on the mounted volume through the file-system API,
// writes its results to `out` and its complaints to `err`, and returns the exit status.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

constexpr int kExitOk = 0, kExitFailure = 1;

// What follows a command's name on the command line, read: its operands and its options
// that were given.
struct CommandArgs {
    std::vector<std::string> operands;
    std::set<std::string> flags;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    const std::string& operator[](size_t i) const { return operands[i]; }
};

struct Command {
    const char* name;
    const char* synopsis;            // its options and operands as the usage shows them: "PATH FILE"
    const char* summary;             // what it does, for the usage
    std::vector<std::string> flags;  // the options it takes, none with a value
    size_t minOperands, maxOperands;
    bool writes;
    int (*run)(const CommandArgs& args, std::ostream& out, std::ostream& err);
};

// The command of that name, or null.
const Command* FindCommand(const std::string& name);
const std::vector<Command>& AllCommands();
