// The fake engine (tools/yxipc) as a test drives it: its ports and its control socket. The
// tests of one program take one engine process in turn, brought back to its first state (on
// a new IPC port) for each; it ends with the test process.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "kwdhost/lent_server.h"

namespace im::test {

class FakeEngine {
public:
    explicit FakeEngine(uint32_t seed = 1);
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    // Asks the engine to stop and waits until its process is gone (its IPC port refuses).
    void stop();
    bool running() const { return ipcPort_ != 0 && control_ >= 0; }
    uint16_t ipcPort() const { return ipcPort_; }
    // The same for every holder of one engine process (only the IPC port moves).
    uint16_t controlPort() const { return controlPort_; }
    // The device profile that sends the client's port 4006 to this engine.
    std::string profile() const;

    // One control request and its answer ({"ok": false, ...} when the engine is gone).
    nlohmann::json request(const nlohmann::json& request);
    nlohmann::json events(std::size_t since = 0);
    // The first event from `since` on whose fields include those of `match`, or null.
    nlohmann::json wait(const nlohmann::json& match, int timeoutMs = 10000, std::size_t since = 0);
    nlohmann::json violations();
    std::size_t eventCount();

private:
    bool readLine(int fd, std::string& pending, std::string& line, int timeoutMs);

    kwdhost::LentServer server_;
    int control_ = -1;
    uint16_t ipcPort_ = 0;
    uint16_t controlPort_ = 0;
    std::string controlPending_;
};

}  // namespace im::test
