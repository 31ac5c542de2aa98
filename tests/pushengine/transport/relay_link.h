// The engine's side of the relay link on the host: the platform socket to the test relay on
// loopback, the relay connection's synchronizer (4096-byte blocks, 2 to 64 of them, packets
// dropped after 120 s), the multiplexer with the client's time-outs, recording handlers and
// observers, and the platform's virtual clock. Input is processed on every dataReceived,
// time-outs after every advance. The relay judges what the engine sends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kwdhost/host.h"
#include "support/relay_client.h"
#include "transport_recorders.h"
#include "yx/base/async_socket.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/port/clock.h"
#include "yx/port/qxv_net_manager.h"
#include "yx/transport/multiplexer.h"

namespace yx::test {

inline nlohmann::json relayAddress(const YxTransportAddress& a)
{
    return relayAddress(a.getNOCId(), a.getHostId(), a.getInstanceId());
}

// A typed value as the transport sends objects: its binary form.
struct TypedObject : YxSerializable {
    explicit TypedObject(const YxObject& v) : value(v) {}
    YxResult serialize(YxOutputStream* out) const override { return value.serializeAll(out); }
    Bytes bytes() const
    {
        YxDynamicBufferOutputStream out;
        value.serializeAll(&out);
        return Bytes(reinterpret_cast<char*>(out.getBuffer()), out.getLength());
    }
    YxObject value;
};

// Runs the multiplexer's input on every arrival, as the client context's input task does.
struct InputPump : YxAsyncSocketListener, YxNetworkLinkListener {
    void bindCompleted(YxAsyncSocket*, YxResult) override {}
    void connectCompleted(YxAsyncSocket*, YxResult r) override { connected = yx::succeeded(r); }
    void dataReceived(YxAsyncSocket*, YxResult r, const unsigned char*, uint32_t) override
    {
        if (yx::failed(r) || !mux)
            return;
        for (int guard = 0; guard < 100000 && mux->processInput(false) != yx::kNothingToDo; ++guard) {
        }
    }
    void dataSent(YxAsyncSocket*, YxResult) override {}
    void closeIssued(YxAsyncSocket*, YxResult) override {}
    void closeCompleted(YxAsyncSocket*, YxResult) override {}
    void listenCompleted(YxAsyncSocket*, YxResult) override {}
    void acceptCompleted(YxAsyncSocket*, YxResult, YxAsyncSocket*) override {}
    void onNetworkLinkEstablished(YxResult) override {}
    void onNetworkLinkLost() override {}
    YxTransportMultiplexer* mux = nullptr;
    bool connected = false;
};

class RelayLink : public ::testing::Test {
public:
    RelayLink() : host("", "yxrelaylink") { yxForgetClockReadings(); }

    void SetUp() override
    {
        std::string error;
        RelayOptions options;
        options.seed = 38;
        ASSERT_TRUE(relay.start(options, &error)) << error;
        ui([&] {
            manager.reset(new YxQXVNetManager(nullptr));
            manager->initialize(&pump);
            socket.reset(manager->newSocket(Yx_SOCKET_STREAM));
            socket->setAsyncSocketListener(&pump);
            sync.reset(new YxAsyncSocketSynchronizer(4096, 2, 64, 120000));
            sync->setSocket(socket.get());
            buildMultiplexer();
            socket->connect(YxSockAddrIN(0x7F000001, relay.relayPort()));
        });
        ASSERT_TRUE(host.WaitFor([&] { return pump.connected; }));
        ASSERT_TRUE(relay.wait({{"kind", "connect"}}));
    }

    void TearDown() override
    {
        if (relay.running() && judgeAtTearDown) {
            EXPECT_EQ(relay.violations(), nlohmann::json::array()) << "the relay found the engine at fault";
        }
        ui([&] {
            pump.mux = nullptr;
            mux.reset();
            if (sync)
                sync->setSocket(nullptr);
            socket.reset();
            sync.reset();
            manager.reset();
        });
        relay.stop();
    }

    // A new multiplexer on the connection, as the client transport manager sets it up; on the
    // UI thread.
    void buildMultiplexer()
    {
        pump.mux = nullptr;
        mux.reset(new YxTransportMultiplexer(sync.get(), sync.get(), &settings));
        configureAsClient(*mux, &handler, &traffic);
        pump.mux = mux.get();
    }
    void ui(const std::function<void()>& work) { host.Call(work); }
    bool waitFor(const std::function<bool()>& condition) { return host.WaitFor(condition); }
    void advance(long long ms)
    {
        host.Advance(ms);
        ui([&] { mux->processTimeouts(); });
    }
    // Both sides share key and chain for the relay's endpoint; an empty chain and key: none.
    void shareEndpoint(const std::vector<int16_t>& chain, const Bytes& key)
    {
        // The engine reads its settings on the UI thread, where its input is processed.
        ui([&] {
            if (chain.empty() && key.empty())
                settings.endpoints.clear();
            else
                settings.setPeer(kRelay.getHostId(), chain, key);
        });
        relay.require({{"op", "endpoint"}, {"key", hexOf(key)}, {"chain", chain}, {"instance", 0}});
    }
    // Waits until the handler has heard of `count` deliveries.
    bool deliveredCount(size_t count)
    {
        return waitFor([&] {
            size_t n = 0;
            ui([&] { n = handler.deliveries.size(); });
            return n >= count;
        });
    }
    std::vector<std::string> observed()
    {
        std::vector<std::string> events;
        ui([&] { events = observer.events; });
        return events;
    }

    bool judgeAtTearDown = true;
    kwdhost::Host host;
    RelayClient relay;
    InputPump pump;
    TestSettings settings;
    RecordingHandler handler;
    RecordingObserver observer;
    RecordingTraffic traffic;
    std::unique_ptr<YxQXVNetManager> manager;
    std::unique_ptr<YxAsyncSocket> socket;
    std::unique_ptr<YxAsyncSocketSynchronizer> sync;
    std::unique_ptr<YxTransportMultiplexer> mux;
};

}  // namespace yx::test
