#pragma once

#include <string>
#include <vector>

namespace kwdhost {

// A server a test talks to (a Python script, say): started with `argv`, it prints the port it
// listens on (or a line that says more, such as JSON) as the first line of its standard
// output; it is killed when the object goes, and by the kernel when the test process dies
// (from whichever thread it was started). It inherits only the standard input, output and
// error.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& argv);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not tell its port.
    unsigned short Port() const { return port_; }
    // The first line the server printed, without its line feed.
    const std::string& FirstLine() const { return firstLine_; }

private:
    int pid_ = -1;
    unsigned short port_ = 0;
    std::string firstLine_;
};

// Sends one line to a stand-in's control socket on 127.0.0.1:`port` through a fresh
// connection and returns the one line it answers (without the line feed); "" when none.
std::string ExchangeLine(int port, const std::string& line);

}  // namespace kwdhost
