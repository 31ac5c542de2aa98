#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kwdhost/server_process.h"

namespace kwdhost {

// A service stand-in (tools/common/python/loopback_service.py) that the tests of one program
// take in turn, since starting one per test was most of what some programs spent: started at
// the first need with `argv` and a folder of its own (made for it, the last argument, gone
// with it), kept until the program ends and lent to one holder at a time; a holder that finds
// every such stand-in lent gets another. One taken again is first brought back to the state
// it started in by its control socket's `fresh` command (its first line is JSON naming the
// "control" port), which answers "ok" and the ports it serves on now; one that has ended, or
// does not answer so within `freshWait` (a stand-in waits up to 20 s for the requests it is
// answering), is ended, said so on the standard error, and a new one started in its place.
class LentServer {
public:
    explicit LentServer(const std::vector<std::string>& argv,
                        std::chrono::milliseconds freshWait = std::chrono::seconds(30));
    // Gives the server back for the next holder.
    ~LentServer();
    LentServer(const LentServer&) = delete;
    LentServer& operator=(const LentServer&) = delete;

    // The stand-in's first line (JSON), with the ports its last `fresh` named in their place.
    const std::string& Info() const;

    struct Kept;

private:
    std::vector<std::string> argv_;
    std::unique_ptr<Kept> kept_;
};

}  // namespace kwdhost
