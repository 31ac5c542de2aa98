// vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]: works on a FAT volume in a disk image through
// the boot loader's own file-system stack.
#include <iostream>
#include <string>
#include <variant>

#include "invocation.h"
#include "vorn_fs/commands.h"
#include "vorn_fs/nand_volume.h"
#include "vorn_fs/session.h"

int main(int argc, char** argv)
{
    const std::variant<Invocation, int> read = ReadInvocation(argc, argv);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    Invocation invocation = std::get<Invocation>(read);
    const Command& command = *invocation.command;
    if (std::string nandImage; IsNandVolume(invocation.image, &nandImage))
        return RunOnNandVolume(nandImage, command, invocation.args);
    ImageSession session;
    if (!session.Open(invocation.image, !Writes(command, invocation.args), command.use != ImageUse::kDevice)) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    invocation.args.device = session.Device();
    invocation.args.image = invocation.image;
    int status = command.run(invocation.args, std::cout, std::cerr);
    if (!session.Close()) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    return status;
}
