#include "support/relay_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kwdhost/tied_child.h"

namespace yx::test {

namespace {

constexpr int kStopWaitMs = 5000;
// The longest wait the client allows a control answer beyond its slack.
constexpr int64_t kLongestWaitMs = 3600 * 1000;

bool readLineFrom(int fd, std::string& buffer, std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const auto end = buffer.find('\n'); end != std::string::npos) {
            line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int connectLoopback(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
}

}  // namespace

nlohmann::json relayAddress(uint32_t noc, uint32_t host, uint8_t instance)
{
    return {{"noc", noc}, {"host", host}, {"instance", instance}};
}

RelayClient::~RelayClient() { stop(); }

namespace {

// A retired or fresh relay first waits for the requests of the one before (20 s at most).
constexpr int kFreshWaitMs = 30000;

std::vector<std::string> relayArguments(const RelayOptions& options)
{
    const std::string installation = options.installation.empty() ? YX_RELAY_INSTALLATION : options.installation;
    std::vector<std::string> arguments{"--installation", installation, "--seed", std::to_string(options.seed)};
    if (!options.stateDir.empty()) {
        arguments.push_back("--state");
        arguments.push_back(options.stateDir);
    }
    if (!options.host.empty()) {
        arguments.push_back("--host");
        arguments.push_back(options.host);
    }
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    return arguments;
}

// Reaps the process when it has ended, so that its pid is never signalled after reuse.
bool stillRunning(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// The answer to `request` on the control connection `fd`, or nullopt with the reason in *why.
std::optional<nlohmann::json> askOn(int fd, const nlohmann::json& request, std::string* why)
{
    std::string buffer, line;
    if (!writeAll(fd, request.dump() + "\n") || !readLineFrom(fd, buffer, line, kFreshWaitMs)) {
        *why = "no answer";
        return std::nullopt;
    }
    auto answer = nlohmann::json::parse(line, nullptr, false);
    if (!answer.is_object() || !answer.value("ok", false)) {
        *why = line;
        return std::nullopt;
    }
    return answer;
}

// A connection to `controlPort` on which the relay there is retired: every connection and
// request of it has ended, and the process answers `fresh` on this connection alone; -1 with
// the reason in *why.
int retireRelay(uint16_t controlPort, std::string* why)
{
    const int door = connectLoopback(controlPort);
    if (door < 0) {
        *why = "its control port refuses";
        return -1;
    }
    if (!askOn(door, {{"op", "retire"}}, why)) {
        close(door);
        return -1;
    }
    return door;
}

// Asks the relay process to stop and waits for it; kills it when it does not go.
void endRelayProcess(pid_t pid, int control)
{
    if (control >= 0)
        writeAll(control, "{\"op\":\"stop\"}\n");
    int status = 0;
    bool gone = false;
    for (int waited = 0; waited < kStopWaitMs && !gone; waited += 10) {
        gone = waitpid(pid, &status, WNOHANG) == pid;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

struct IdleRelay {
    pid_t pid = -1;
    int stdoutFd = -1;
    int door = -1;  // the control connection that retired its relay
};

// The relay processes no client holds, for the test program's life.
class IdleRelays {
public:
    ~IdleRelays()
    {
        for (const IdleRelay& idle : idle_) {
            if (stillRunning(idle.pid))
                endRelayProcess(idle.pid, idle.door);
            close(idle.door);
            close(idle.stdoutFd);
        }
    }
    void put(const IdleRelay& idle)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(idle);
    }
    std::optional<IdleRelay> take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.empty())
            return std::nullopt;
        const IdleRelay idle = idle_.back();
        idle_.pop_back();
        return idle;
    }

private:
    std::mutex mutex_;
    std::vector<IdleRelay> idle_;
};

IdleRelays& idleRelays()
{
    static IdleRelays relays;
    return relays;
}

}  // namespace

bool RelayClient::start(const RelayOptions& options, std::string* error)
{
    stop();
    ownProcess_ = options.ownProcess;
    answerSlackMs_ = options.answerSlackMs;
    const std::vector<std::string> arguments = relayArguments(options);
    return (!ownProcess_ && takeIdle(arguments)) || spawn(arguments, options, error);
}

bool RelayClient::takeIdle(const std::vector<std::string>& arguments)
{
    while (const std::optional<IdleRelay> idle = idleRelays().take()) {
        if (!stillRunning(idle->pid)) {
            close(idle->door);
            close(idle->stdoutFd);
            continue;
        }
        pid_ = idle->pid;
        stdoutFd_ = idle->stdoutFd;
        std::string why;
        const std::optional<nlohmann::json> ports = askOn(idle->door, {{"op", "fresh"}, {"argv", arguments}}, &why);
        close(idle->door);
        if (ports && adoptPorts(*ports, &why))
            return true;
        std::cerr << "yxrelay client: a relay process could not serve afresh (" << why << "): another starts\n";
        endProcess();
    }
    return false;
}

bool RelayClient::spawn(const std::vector<std::string>& arguments, const RelayOptions& options, std::string* error)
{
    std::vector<std::string> argv{"python3", "-m", "yxrelay"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const kwdhost::TiedChild child = kwdhost::SpawnTiedChild(argv, YX_RELAY_DIR);
    if (child.pid < 0) {
        fail(error, child.error);
        return false;
    }
    pid_ = child.pid;
    stdoutFd_ = child.stdoutFd;
    std::string buffer, line;
    if (!readLineFrom(stdoutFd_, buffer, line, options.startTimeoutMs)) {
        fail(error, "the relay printed no ports");
        endProcess();
        return false;
    }
    if (!adoptPorts(nlohmann::json::parse(line, nullptr, false), error)) {
        endProcess();
        return false;
    }
    return true;
}

bool RelayClient::adoptPorts(const nlohmann::json& ports, std::string* error)
{
    if (!ports.is_object() || !ports.contains("relay") || !ports.contains("control")) {
        fail(error, "the relay's first line is not its ports: " + ports.dump());
        return false;
    }
    relayPort_ = ports["relay"].get<uint16_t>();
    controlPort_ = ports["control"].get<uint16_t>();
    httpPort_ = ports.value("http", uint16_t{0});
    control_ = connectLoopback(controlPort_);
    if (control_ < 0) {
        fail(error, "cannot connect to the relay's control port " + std::to_string(controlPort_));
        return false;
    }
    return true;
}

void RelayClient::stop()
{
    if (pid_ <= 0)
        return;
    if (!stillRunning(pid_)) {
        pid_ = -1;  // reaped
    } else if (!ownProcess_) {
        // Retired, the relay holds nothing of this client's and writes to no folder any more.
        std::string why;
        if (const int door = retireRelay(controlPort_, &why); door >= 0) {
            idleRelays().put({pid_, stdoutFd_, door});
            stdoutFd_ = -1;
            pid_ = -1;
        } else {
            std::cerr << "yxrelay client: a relay process could not be retired (" << why << "): it ends\n";
        }
    }
    endProcess();
}

void RelayClient::endProcess()
{
    if (pid_ > 0)
        endRelayProcess(pid_, control_);
    if (control_ >= 0)
        close(control_);
    control_ = -1;
    if (stdoutFd_ >= 0)
        close(stdoutFd_);
    stdoutFd_ = -1;
    pid_ = -1;
    pending_.clear();
}

bool RelayClient::readLine(std::string& line, int timeoutMs)
{
    return readLineFrom(control_, pending_, line, timeoutMs);
}

nlohmann::json RelayClient::request(const nlohmann::json& request)
{
    if (control_ < 0)
        return {{"ok", false}, {"error", "the relay is not running"}};
    if (!writeAll(control_, request.dump() + "\n"))
        return {{"ok", false}, {"error", "the relay's control socket is closed"}};
    const auto wait = request.find("timeout_ms");
    const int64_t waitMs = wait != request.end() && wait->is_number_integer() ? wait->get<int64_t>() : 5000;
    std::string line;
    if (!readLine(line, static_cast<int>(std::clamp<int64_t>(waitMs, 0, kLongestWaitMs) + answerSlackMs_))) {
        // Its late answer would be taken for the next request's: start a new connection.
        close(control_);
        pending_.clear();
        control_ = connectLoopback(controlPort_);
        return {{"ok", false}, {"error", "the relay did not answer"}};
    }
    auto answer = nlohmann::json::parse(line, nullptr, false);
    if (answer.is_discarded())
        return {{"ok", false}, {"error", "the relay's answer is not JSON: " + line}};
    return answer;
}

std::optional<nlohmann::json> RelayClient::require(const nlohmann::json& request)
{
    auto answer = this->request(request);
    if (!answer.value("ok", false)) {
        ADD_FAILURE() << "relay refused " << request.dump() << ": " << answer.value("error", answer.dump());
        return std::nullopt;
    }
    return answer;
}

nlohmann::json RelayClient::events(std::size_t since)
{
    const auto answer = require({{"op", "events"}, {"since", since}});
    return answer ? (*answer)["events"] : nlohmann::json::array();
}

nlohmann::json RelayClient::eventsAfter(std::size_t& cursor)
{
    auto answer = require({{"op", "events"}, {"since", cursor}});
    if (!answer)
        return nlohmann::json::array();
    cursor = (*answer)["next"].get<std::size_t>();
    return std::move((*answer)["events"]);
}

std::optional<nlohmann::json> RelayClient::wait(const nlohmann::json& match, int timeoutMs, std::size_t since)
{
    const auto answer = request({{"op", "wait"}, {"match", match}, {"since", since}, {"timeout_ms", timeoutMs}});
    if (!answer.value("ok", false))
        return std::nullopt;
    return answer["event"];
}

nlohmann::json RelayClient::violations(std::size_t since)
{
    // Picked by the relay: a long road's whole log, parsed here, was seconds of a test.
    const auto answer = require({{"op", "events"}, {"since", since}, {"match", {{"kind", "violation"}}}});
    return answer ? (*answer)["events"] : nlohmann::json::array();
}

std::size_t RelayClient::eventCount()
{
    const auto answer = require({{"op", "events"}, {"since", 1u << 30}});
    return answer ? (*answer)["next"].get<std::size_t>() : 0;
}

std::optional<uint16_t> RelayClient::inject(const char* op, const nlohmann::json& fields)
{
    nlohmann::json request = fields;
    request["op"] = op;
    const auto answer = require(request);
    if (!answer)
        return std::nullopt;
    return (*answer)["packet_id"].get<uint16_t>();
}

std::optional<uint16_t> RelayClient::sendData(const nlohmann::json& fields) { return inject("data", fields); }

std::optional<uint16_t> RelayClient::sendPing(const nlohmann::json& fields) { return inject("ping", fields); }

std::optional<uint16_t> RelayClient::sendStatus(const nlohmann::json& fields) { return inject("status", fields); }

}  // namespace yx::test
