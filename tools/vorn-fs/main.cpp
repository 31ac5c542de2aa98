// vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]: works on a FAT volume in a disk image through
// the boot loader's own file-system stack.
#include <iostream>
#include <string>
#include <vector>

#include "vorn_fs/commands.h"
#include "vorn_fs/session.h"
#include "tools_common/command_line.h"

namespace {

std::string UsageText()
{
    std::string usage =
        "usage: vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]\n\n"
        "Works on the FAT volume of a disk image through the boot loader's own file-system\n"
        "stack. PARTITION selects an MBR partition (1-4 primary, 5 and up logical); without\n"
        "it the image's first partition, or the whole image when it holds one volume.\n"
        "Paths on the volume start at its root (\"/\").\n\ncommands:\n";
    for (const Command& c : AllCommands())
        usage += std::string("  ") + c.usage + "\n";
    return usage + "\nexit status: 0 success, 1 the operation failed, 2 wrong usage.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // The image comes first; what follows it is the command's, options included (ls -l).
    std::vector<std::string> args;
    vorn::tools::CommandLine line("vorn-fs", UsageText());
    line.help_alias("-h").operands(
        [&args](const std::string& arg) {
            args.push_back(arg);
            return std::string();
        },
        true);
    if (const std::optional<int> status = line.parse(argc, argv))
        return *status;
    if (args.size() < 2) {
        std::cerr << line.usage();
        return kExitUsage;
    }
    const Command* command = FindCommand(args[1]);
    std::vector<std::string> rest(args.begin() + 2, args.end());
    if (command == nullptr) {
        std::cerr << "vorn-fs: unknown command '" << args[1] << "' (try --help)\n";
        return kExitUsage;
    }
    if (static_cast<int>(rest.size()) < command->minArgs || static_cast<int>(rest.size()) > command->maxArgs) {
        std::cerr << "usage: vorn-fs IMAGE " << command->usage << "\n";
        return kExitUsage;
    }
    ImageSession session;
    if (!session.Open(args[0], !command->writes)) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    int status = command->run(rest, std::cout, std::cerr);
    if (!session.Close()) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    return status;
}
