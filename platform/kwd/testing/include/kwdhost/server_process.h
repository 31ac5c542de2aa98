#pragma once

#include <chrono>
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
    // False once the server has ended (and then it is reaped: its pid is another's to take).
    bool Running();

private:
    int pid_ = -1;
    unsigned short port_ = 0;
    std::string firstLine_;
};

// Sends one line to a stand-in's control socket on 127.0.0.1:`port` through a fresh
// connection and returns the one line it answers (without the line feed); "" when none, and
// when a `wait` is given and the whole answer has not come within it.
std::string ExchangeLine(int port, const std::string& line,
                         std::chrono::milliseconds wait = std::chrono::milliseconds::max());

}  // namespace kwdhost
