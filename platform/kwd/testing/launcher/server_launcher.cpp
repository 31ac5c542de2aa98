// kwdhost-server-launcher PARENT PROGRAM [ARGUMENT]...: runs PROGRAM, a stand-in server that
// kwdhost::ServerProcess starts, so that the kernel kills it as soon as the test process
// PARENT is gone, however the test ends (a sanitiser's halt, a signal, a crash). The request
// is made here, between the spawn and the exec, because the test process can only spawn.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PARENT PROGRAM [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    const long parent = std::strtol(argv[1], nullptr, 10);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        std::fprintf(stderr, "%s: cannot ask to end with the parent: %s\n", argv[0], std::strerror(errno));
        return 126;
    }
    // A parent that died before the request was made sends no signal: nobody waits for the
    // server any more.
    if (::getppid() != parent)
        return 126;
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[2], std::strerror(errno));
    return 127;
}
