// vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]: works on a FAT volume in a disk image through
// the boot loader's own file-system stack.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "vorn_fs/commands.h"
#include "vorn_fs/session.h"

namespace {

void Usage(std::ostream& os) {
    os << "usage: vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]\n\n"
          "Works on the FAT volume of a disk image through the boot loader's own file-system\n"
          "stack. PARTITION selects an MBR partition (1-4 primary, 5 and up logical); without\n"
          "it the image's first partition, or the whole image when it holds one volume.\n"
          "Paths on the volume start at its root (\"/\").\n\ncommands:\n";
    for (const Command& c : AllCommands()) os << "  " << c.usage << "\n";
    os << "\nexit status: 0 success, 1 the operation failed, 2 wrong usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        Usage(std::cout);
        return kExitOk;
    }
    if (args.size() < 2) {
        Usage(std::cerr);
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
