// vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]: works on a FAT volume in a disk image through
// the boot loader's own file-system stack.
#include <iostream>
#include <variant>

#include "invocation.h"
#include "vorn_fs/commands.h"
#include "vorn_fs/session.h"

int main(int argc, char** argv)
{
    const std::variant<Invocation, int> read = ReadInvocation(argc, argv);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const Invocation& invocation = std::get<Invocation>(read);
    ImageSession session;
    if (!session.Open(invocation.image, !invocation.command->writes)) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    int status = invocation.command->run(invocation.args, std::cout, std::cerr);
    if (!session.Close()) {
        std::cerr << "vorn-fs: " << session.Error() << "\n";
        return kExitFailure;
    }
    return status;
}
