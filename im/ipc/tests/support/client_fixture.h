// A client connected to a fresh fake engine through the device profile's port map, with
// callbacks that record what the receive thread delivers.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ipc/yx_client.h"
#include "kwdhost/host.h"
#include "support/fake_engine.h"

namespace im::test {

// Keeps every packet it receives (and releases them at the end).
class Recorder : public Yx::ADAPTER::IYxCallback {
public:
    ~Recorder() override;
    void CallbackFunc(Yx::ADAPTER::yxPacket* packet) override;
    // Takes the first packet of command `cmd` (any when 0), waiting up to `timeout`.
    Yx::ADAPTER::yxPacket* Take(int cmd = 0, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::size_t Count();
    std::vector<int> Commands();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Yx::ADAPTER::yxPacket*> packets_;
};

// Owns a received packet.
struct PacketDeleter {
    void operator()(Yx::ADAPTER::yxPacket* packet) const { Yx::ADAPTER::yxFreePacket(packet); }
};
using Received = std::unique_ptr<Yx::ADAPTER::yxPacket, PacketDeleter>;

// Values in the engine's JSON form.
nlohmann::json V(const char* type, nlohmann::json value);
inline nlohmann::json Short(int v) { return V("short", v); }
inline nlohmann::json Int(long long v) { return V("int", v); }
inline nlohmann::json Bool(bool v) { return V("bool", v); }
inline nlohmann::json Str(const std::string& v) { return V("string", v); }
inline nlohmann::json Null() { return {{"t", "null"}}; }
nlohmann::json List(std::vector<nlohmann::json> items);
struct E {
    int key;
    const char* name;  // null: none
    nlohmann::json v;
};
nlohmann::json Map(std::vector<E> entries);

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the client: `callbacks` false builds a blocking client with an event queue.
    void Start(bool callbacks = true, int queueSize = 10);
    // The engine's record of the next request of `cmd` from `since` on.
    nlohmann::json RequestSeen(const std::string& cmd, std::size_t since);
    // Scripts the engine's answers to `cmd`.
    void Answer(const std::string& cmd, nlohmann::json answers);
    // Sends `packet` (callback form) and takes its answer.
    Received Exchange(Yx::ADAPTER::yxPacket& packet);
    // Sends a request of `cmd` with `data` and takes its answer.
    Received Ask(int cmd, void* data);

    FakeEngine engine_;
    std::unique_ptr<kwdhost::Host> host_;
    Recorder events_;
    Recorder responses_;
    std::unique_ptr<Yx::ADAPTER::CYxHandleObj> handle_;
};

}  // namespace im::test
