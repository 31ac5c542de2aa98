#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "kwdhost/server_process.h"

// The sharing service stand-in (tools/vexel_fixture) for one test: its HTTP port and its
// control socket, through which a test scripts answers and reads the requests it saw.
class VexelFixture {
public:
    VexelFixture();
    int HttpPort() const { return http_; }
    std::string Url(const std::string& path) const;
    nlohmann::json Control(const nlohmann::json& command);
    // Answers for a path, in order, the last one repeated.
    void Script(const std::string& path, const nlohmann::json& answers);
    nlohmann::json Requests();

private:
    kwdhost::ServerProcess process_;
    int http_ = 0;
    int control_ = 0;
};
