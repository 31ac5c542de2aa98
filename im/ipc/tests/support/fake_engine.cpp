#include "support/fake_engine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace im::test {
namespace {

constexpr int kStopMs = 20000;
constexpr int kAnswerSlackMs = 20000;

int ConnectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

}  // namespace

FakeEngine::FakeEngine(uint32_t seed)
    // The build's python3 by its path, whatever PATH holds: the judge needs its python3-* packages.
    : server_({"/usr/bin/env", "PYTHONPATH=" YX_IPC_DIR, VORN_SYSTEM_PYTHON, "-m", "yxipc", "--seed",
               std::to_string(seed), "--lifetime", "3600"})
{
    const nlohmann::json ports = nlohmann::json::parse(server_.Info(), nullptr, false);
    if (!ports.is_object()) {
        return;
    }
    ipcPort_ = ports.value("ipc", 0);
    controlPort_ = ports.value("control", 0);
    control_ = ConnectLoopback(controlPort_);
}

void FakeEngine::stop()
{
    request({{"op", "stop"}});
    // The engine answers before it ends; its listening IPC port goes with its process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ConnectLoopback(ipcPort_);
        if (fd < 0) {
            return;
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FakeEngine::~FakeEngine()
{
    if (control_ >= 0) {
        ::close(control_);
    }
}

std::string FakeEngine::profile() const { return "[loopback]\n4006=" + std::to_string(ipcPort_) + "\n"; }

bool FakeEngine::readLine(int fd, std::string& pending, std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) != 1) {
            return false;
        }
        char chunk[65536];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
    }
}

nlohmann::json FakeEngine::request(const nlohmann::json& request)
{
    if (control_ < 0) {
        return {{"ok", false}, {"error", "no engine"}};
    }
    const std::string text = request.dump() + "\n";
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = ::send(control_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return {{"ok", false}, {"error", "control send failed"}};
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string line;
    const int waitMs = request.value("timeout", 0) + kAnswerSlackMs;
    if (!readLine(control_, controlPending_, line, waitMs)) {
        return {{"ok", false}, {"error", "no answer"}};
    }
    return nlohmann::json::parse(line, nullptr, false);
}

nlohmann::json FakeEngine::events(std::size_t since)
{
    return request({{"op", "events"}, {"since", since}}).value("events", nlohmann::json::array());
}

nlohmann::json FakeEngine::wait(const nlohmann::json& match, int timeoutMs, std::size_t since)
{
    return request({{"op", "wait"}, {"match", match}, {"timeout", timeoutMs}, {"since", since}})
        .value("event", nlohmann::json());
}

nlohmann::json FakeEngine::violations()
{
    return request({{"op", "failures"}}).value("violations", nlohmann::json::array());
}

std::size_t FakeEngine::eventCount() { return request({{"op", "state"}}).value("events", 0u); }

}  // namespace im::test
