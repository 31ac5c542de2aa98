// The test relay (tools/yxrelay) as a GoogleTest scenario drives it: starts a relay, reads
// the ports it serves, sends control requests and waits for its events.
// A relay process serves one client at a time for the whole test program: stop() retires its
// relay, so that nothing of the client's runs on (no connection or request, no write to its
// folder), and the next start() takes the process and asks it, on the connection that retired
// it, for a fresh relay of its own options. A process that ended or does not answer is replaced. The processes end
// with the test program (the kernel's parent-death signal, through the launcher).
#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yx::test {

struct RelayOptions {
    std::string installation;  // empty: tests/pushengine/installation.ini
    std::string stateDir;      // empty: none
    std::string host;          // the relay port's loopback address; empty: 127.0.0.1
    uint32_t seed = 0;
    std::vector<std::string> arguments;  // more of the relay's options, such as "--challenge", "valid"
    int startTimeoutMs = 20000;
    // What a control answer may take beyond the wait the relay itself was asked for.
    int answerSlackMs = 15000;
    // A process of the client's own, which stop() ends (tests of the process itself).
    bool ownProcess = false;
};

// A transport address as the relay's control protocol writes it.
nlohmann::json relayAddress(uint32_t noc, uint32_t host, uint8_t instance);

class RelayClient {
public:
    RelayClient() = default;
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;
    ~RelayClient();

    // Starts a relay; false with the reason in *error when it does not answer.
    bool start(const RelayOptions& options = {}, std::string* error = nullptr);
    // Ends the relay: once it returns, nothing of the client's runs in the relay any more.
    // The process is kept for the next client, or ended (its own, or one that does not
    // answer). Idempotent.
    void stop();

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    uint16_t relayPort() const { return relayPort_; }
    uint16_t controlPort() const { return controlPort_; }
    uint16_t httpPort() const { return httpPort_; }

    // One control request and its answer ({"ok": false, "error": ...} when the relay is gone
    // or does not answer in time; the control connection is then opened anew, so that a
    // late answer is never taken for the next request's).
    nlohmann::json request(const nlohmann::json& request);
    // The request's answer when it is ok, else a GoogleTest failure and nullopt.
    std::optional<nlohmann::json> require(const nlohmann::json& request);

    // Every event from `since` on.
    nlohmann::json events(std::size_t since = 0);
    // The events from `cursor` on, and `cursor` moved past them: a poll reads each event once
    // (re-reading the whole log each poll was most of a long road's CPU).
    nlohmann::json eventsAfter(std::size_t& cursor);
    // The first event from `since` on whose fields include those of `match`; nullopt when
    // none arrives in time.
    std::optional<nlohmann::json> wait(const nlohmann::json& match, int timeoutMs = 5000, std::size_t since = 0);
    // The events of kind "violation" from `since` on.
    nlohmann::json violations(std::size_t since = 0);
    // The number of events so far: pass it as `since` to see only what comes after.
    std::size_t eventCount();

    // Injections; each returns the packet id the relay used (nullopt when refused).
    std::optional<uint16_t> sendData(const nlohmann::json& fields);
    std::optional<uint16_t> sendPing(const nlohmann::json& fields = nlohmann::json::object());
    std::optional<uint16_t> sendStatus(const nlohmann::json& fields = nlohmann::json::object());

private:
    bool readLine(std::string& line, int timeoutMs);
    bool spawn(const std::vector<std::string>& arguments, const RelayOptions& options, std::string* error);
    bool takeIdle(const std::vector<std::string>& arguments);
    bool adoptPorts(const nlohmann::json& ports, std::string* error);
    void endProcess();
    std::optional<uint16_t> inject(const char* op, const nlohmann::json& fields);

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int control_ = -1;
    uint16_t relayPort_ = 0;
    uint16_t controlPort_ = 0;
    uint16_t httpPort_ = 0;
    int answerSlackMs_ = 15000;
    bool ownProcess_ = false;
    std::string pending_;
};

}  // namespace yx::test
