#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "kwdhost/lent_server.h"

// The store service stand-in (tools/gostrafix) for one test, as it was when it started: its
// ports, and its control socket, through which a test scripts answers and reads the requests
// it saw. The test program's tests take one stand-in in turn.
class StoreFixture {
public:
    StoreFixture();
    bool Started() const { return http_ != 0; }
    int HttpPort() const { return http_; }
    int HttpsPort() const { return https_; }
    const std::string& CertificatePath() const { return cert_; }
    nlohmann::json Control(const nlohmann::json& command);
    // Answers for a function name (documents), a GET path (images) or "/ods.as", in order.
    void Script(const std::string& key, const nlohmann::json& answers);
    nlohmann::json Requests();
    void Release();
    int MaxConnections();
    int InFlight();

private:
    kwdhost::LentServer server_;
    int http_ = 0, https_ = 0, control_ = 0;
    std::string cert_;
};
