// kwd-server-parent [--from-a-thread] PROGRAM [ARGUMENT]...: a test process in miniature, for
// the tests of how a stand-in ends. It starts PROGRAM through kwdhost::ServerProcess (from a
// thread of its own that then ends, with --from-a-thread), prints the server's first line,
// and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kwdhost/server_process.h"

int main(int argc, char** argv)
{
    const bool fromAThread = argc > 1 && std::strcmp(argv[1], "--from-a-thread") == 0;
    const std::vector<std::string> args(argv + 1 + fromAThread, argv + argc);
    std::unique_ptr<kwdhost::ServerProcess> server;
    auto start = [&] { server = std::make_unique<kwdhost::ServerProcess>(args); };
    if (fromAThread)
        std::thread(start).join();
    else
        start();
    std::printf("%s\n", server->FirstLine().c_str());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
