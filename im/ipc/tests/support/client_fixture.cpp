#include "support/client_fixture.h"

#include <algorithm>

namespace im::test {

using namespace Yx::ADAPTER;

Recorder::~Recorder()
{
    for (yxPacket* packet : packets_) {
        yxFreePacket(packet);
    }
}

void Recorder::CallbackFunc(yxPacket* packet)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        packets_.push_back(packet);
    }
    arrived_.notify_all();
}

yxPacket* Recorder::Take(int cmd, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    yxPacket* found = nullptr;
    arrived_.wait_for(lock, timeout, [&] {
        auto it =
            std::find_if(packets_.begin(), packets_.end(), [&](yxPacket* p) { return cmd == 0 || p->ipc_cmd == cmd; });
        if (it == packets_.end()) {
            return false;
        }
        found = *it;
        packets_.erase(it);
        return true;
    });
    return found;
}

std::size_t Recorder::Count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return packets_.size();
}

std::vector<int> Recorder::Commands()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> commands;
    for (yxPacket* packet : packets_) {
        commands.push_back(packet->ipc_cmd);
    }
    return commands;
}

nlohmann::json V(const char* type, nlohmann::json value) { return {{"t", type}, {"v", std::move(value)}}; }

nlohmann::json List(std::vector<nlohmann::json> items) { return V("list", nlohmann::json(std::move(items))); }

nlohmann::json Map(std::vector<E> entries)
{
    nlohmann::json out = nlohmann::json::array();
    for (E& e : entries) {
        nlohmann::json item{{"key", e.key}, {"v", std::move(e.v)}};
        if (e.name != nullptr) {
            item["name"] = e.name;
        }
        out.push_back(std::move(item));
    }
    return V("int-map", out);
}

void ClientTest::SetUp()
{
    ASSERT_TRUE(engine_.running()) << "the fake engine did not start";
    host_ = std::make_unique<kwdhost::Host>(engine_.profile());
}

void ClientTest::TearDown()
{
    handle_.reset();
    host_.reset();
}

void ClientTest::Start(bool callbacks, int queueSize)
{
    handle_ = std::make_unique<CYxHandleObj>();
    ASSERT_EQ(handle_->Construct(callbacks ? &events_ : nullptr, callbacks ? &responses_ : nullptr, "127.0.0.1", 4006,
                                 queueSize),
              0);
    ASSERT_TRUE(handle_->Connect());
    ASSERT_FALSE(engine_.wait({{"kind", "request"}, {"cmd", "Event.SetFilter"}}).is_null());
}

nlohmann::json ClientTest::RequestSeen(const std::string& cmd, std::size_t since)
{
    return engine_.wait({{"kind", "request"}, {"cmd", cmd}}, 10000, since);
}

void ClientTest::Answer(const std::string& cmd, nlohmann::json answers)
{
    ASSERT_TRUE(engine_.request({{"op", "answer"}, {"cmd", cmd}, {"answers", std::move(answers)}}).value("ok", false));
}

Received ClientTest::Exchange(yxPacket& packet)
{
    EXPECT_EQ(handle_->SendPacket(&packet), 0);
    return Received(responses_.Take(packet.ipc_cmd));
}

Received ClientTest::Ask(int cmd, void* data)
{
    yxPacket packet;
    packet.ipc_cmd = cmd;
    packet.ipc_data = data;
    return Exchange(packet);
}

}  // namespace im::test
