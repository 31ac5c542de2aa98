#include "store_testing/agent_link_peer.h"

#include <sstream>

#include "tools_common/run_command.h"

AgentLinkPeer::AgentLinkPeer() : process_({"/usr/bin/python3", GOSTRA_AGENT_LINK, "serve"})
{
    nlohmann::json info = nlohmann::json::parse(process_.FirstLine(), nullptr, false);
    if (info.is_object()) {
        agent_ = info.value("agent", 0);
        store_ = info.value("store", 0);
        control_ = info.value("control", 0);
    }
}

nlohmann::json AgentLinkPeer::Control(const nlohmann::json& command)
{
    return nlohmann::json::parse(kwdhost::ExchangeLine(control_, command.dump()), nullptr, false);
}

std::vector<nlohmann::json> AgentLinkPeer::Seen()
{
    nlohmann::json answer = Control({{"cmd", "seen"}});
    std::vector<nlohmann::json> seen;
    if (answer.is_object() && answer["seen"].is_array()) {
        for (const auto& entry : answer["seen"]) {
            seen.push_back(entry);
        }
    }
    return seen;
}

void AgentLinkPeer::Send(const nlohmann::json& message) { Control({{"cmd", "send"}, {"msg", message}}); }
void AgentLinkPeer::SendHex(const std::string& hex) { Control({{"cmd", "send"}, {"hex", hex}}); }
void AgentLinkPeer::AckRequests(bool on) { Control({{"cmd", "ack"}, {"on", on}}); }
nlohmann::json AgentLinkPeer::Decode(const std::string& hex) { return Control({{"cmd", "decode"}, {"hex", hex}}); }

std::string AgentLinkPeer::Encode(const nlohmann::json& message)
{
    return Control({{"cmd", "encode"}, {"msg", message}}).value("hex", "");
}

std::string AgentLinkPeer::ProfileLines() const
{
    return "[system]\nVODuvurLinkPort=" + std::to_string(agent_) + "\nGostraLinkPort=" + std::to_string(store_) + "\n";
}

std::vector<nlohmann::json> SendDatagramsTo(int port, const std::vector<nlohmann::json>& messages, int fromPort,
                                            double listenSeconds)
{
    std::string command = "/usr/bin/python3 " + vorn::tools::shell_quoted(GOSTRA_AGENT_LINK) + " sendto " +
                          std::to_string(port) + " --from " + std::to_string(fromPort) + " --listen " +
                          std::to_string(listenSeconds);
    for (const nlohmann::json& message : messages) {
        command += " " + vorn::tools::shell_quoted(message.dump());
    }
    std::vector<nlohmann::json> answers;
    std::istringstream lines(vorn::tools::run_command(command).out);
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return answers;
}
