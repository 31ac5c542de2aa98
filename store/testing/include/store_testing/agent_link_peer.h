#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kwdhost/server_process.h"

// The download agent's end of the link (tools/gostrafix/agentlink.py) for one test: an
// independent codec of the link's datagrams and a UDP peer on the agent's port that records
// what the store sent and sends what the test scripts.
class AgentLinkPeer {
public:
    AgentLinkPeer();
    bool Started() const { return agent_ != 0; }
    int AgentPort() const { return agent_; }
    // A free port for the store's end, for the device profile.
    int StorePort() const { return store_; }
    nlohmann::json Control(const nlohmann::json& command);
    // Every datagram the peer received, decoded, with its "hex" and "size".
    std::vector<nlohmann::json> Seen();
    void Send(const nlohmann::json& message);
    void SendHex(const std::string& hex);
    // Acknowledge each request as an agent does (3, type, 0).
    void AckRequests(bool on);
    nlohmann::json Decode(const std::string& hex);
    std::string Encode(const nlohmann::json& message);
    // The device profile lines that point the store at this peer.
    std::string ProfileLines() const;

private:
    kwdhost::ServerProcess process_;
    int agent_ = 0, store_ = 0, control_ = 0;
};

// Sends messages (encoded by the peer's codec) to 127.0.0.1:`port` in order from one Python
// socket bound to `fromPort` (0: any free port), and gives back what came back, decoded,
// until `listenSeconds` pass in silence. Empty when the script could not run.
std::vector<nlohmann::json> SendDatagramsTo(int port, const std::vector<nlohmann::json>& messages, int fromPort,
                                            double listenSeconds);
