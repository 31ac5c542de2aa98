// The commands of vorn-fs. Each works on the mounted volume through the file-system API,
// writes its results to `out` and its complaints to `err`, and returns the exit status.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

constexpr int kExitOk = 0, kExitFailure = 1;

// What follows a command's name on the command line, read: its operands and its options
// that were given.
struct CommandArgs {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;  // options given with a value
    std::u16string device;                      // the API name of the volume's device
    std::string image;                          // IMAGE[@N] as given; empty for the NAND volume

    bool Has(const std::string& flag) const { return flags.count(flag) != 0 || values.count(flag) != 0; }
    const std::string& operator[](size_t i) const { return operands[i]; }
};

// How a command uses the image: a mounted volume it only reads, one it writes, or the
// bare device (a command that makes the volume).
enum class ImageUse { kRead, kWrite, kDevice };

struct Command {
    const char* name;
    const char* synopsis;            // its options and operands as the usage shows them: "PATH FILE"
    const char* summary;             // what it does, for the usage
    std::vector<std::string> flags;  // the options it takes without a value
    size_t minOperands, maxOperands;
    ImageUse use;
    int (*run)(const CommandArgs& args, std::ostream& out, std::ostream& err);
    std::vector<std::string> valueOptions = {};  // the options it takes with a value
    const char* writingFlag = nullptr;           // the flag that makes a reading command write
};

// The command of that name, or null.
const Command* FindCommand(const std::string& name);
const std::vector<Command>& AllCommands();
// Whether the command, with these arguments, changes the volume.
bool Writes(const Command& command, const CommandArgs& args);
