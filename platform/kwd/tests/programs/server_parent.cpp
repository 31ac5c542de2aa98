// kwd-server-parent PROGRAM [ARGUMENT]...: a test process in miniature, for the tests of how a
// stand-in ends. It starts PROGRAM through kwdhost::ServerProcess, prints the server's first
// line, and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kwdhost/server_process.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    kwdhost::ServerProcess server(args);
    std::printf("%s\n", server.FirstLine().c_str());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
