// The connection manager against the test relay on loopback: a device with a network, a
// name for the relay and the relay process, with the steps that bring the link up.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "connection_fixture.h"
#include "support/relay_client.h"

namespace yx::test {

// A platform context started on this device listens on ports the host picks, never on the
// host's own 4005, 4006 and 4050: there the apps run on this host, and other tests' too, look
// for an engine, and one found where none should be changes what they show.
inline constexpr const char* kRelayProfile =
    "[storage]\nHome=200000\n[accounts]\nSNS=1:1\nEMail=2:1\n[network]\naddress=10.0.0.7\n[dns]\nrelay.test=127.0.0."
    "1\n[loopback]\n4005=0\n4006=0\n4050=0\n";

// How a wait lets the loop run: `turns` turns of the clock, `pause` of real time before each,
// then up to `held` of real time with the clock held.
struct LoopPace {
    int turns = 500;
    std::chrono::milliseconds pause{20};
    std::chrono::seconds held{0};
};

class RelayTest : public ConnectionManagerTest {
protected:
    explicit RelayTest(bool realTransport = false, const std::string& profile = kRelayProfile)
        : ConnectionManagerTest(profile, realTransport)
    {
        ui([&] {
            ctx().withNetwork = true;
            context->setPaused(false, 0, 0);
        });
        endRequestTasks();
        observer.events.clear();
    }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(relay.start(relayOptions(), &error)) << error;
    }
    virtual RelayOptions relayOptions() { return {}; }
    std::vector<std::string> connectionEvents()
    {
        std::vector<std::string> events;
        for (const std::string& e : observer.events)
            if (e.rfind("connection", 0) == 0)
                events.push_back(e);
        return events;
    }
    // Connects to relayHost:port and lets the loop run until the state settles or time passes.
    void connectTo(const char16_t* relayHost, uint16_t port)
    {
        ui([&] {
            manager().setConnectionInfo(YxString(relayHost), port);
            manager().establishConnection(13);
        });
        waitUntil([&] { return settled(); });
    }
    // Runs the loop, in real time as sockets and lookups need, until `done` or the pace's
    // bounds pass (by default 500 turns 20 ms apart, 10 s).
    void waitUntil(const std::function<bool()>& done, const LoopPace& pace = {})
    {
        bool finished = done();
        for (int turn = 0; !finished && turn < pace.turns; ++turn) {
            std::this_thread::sleep_for(pace.pause);
            settle();
            finished = done();
        }
        const auto end = std::chrono::steady_clock::now() + pace.held;
        while (!finished && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(pace.pause);
            advance(0);
            finished = done();
        }
    }
    bool settled()
    {
        uint8_t state = 0;
        bool connecting = false;
        ui([&] {
            state = manager().connectionState;
            connecting = liveTask(Yx_TASK_CONNECT) != nullptr;
        });
        // A link the relay registers at once may pass its last connecting state within one
        // turn of the clock.
        return state == Yx_CONNECTION_STATE_CONNECTING_LAST || state == Yx_CONNECTION_STATE_CONNECTED ||
               (state == Yx_CONNECTION_STATE_DISCONNECTED && !connecting);
    }
    // What the relay registration will do: complete the connect task, which connects.
    void completeRegistration()
    {
        ui([&] {
            const YxClientTask* connect = liveTask(Yx_TASK_CONNECT);
            ASSERT_NE(connect, nullptr);
            context->finishTask(context->getTask(connect->id), Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
            manager().noteDataActivity();
        });
        settle();
    }
    // Connects to the relay and completes the registration: the link is up.
    void bringLinkUp()
    {
        connectTo(u"relay.test", relay.relayPort());
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTING_LAST);
        ASSERT_TRUE(relay.wait({{"kind", "connect"}}).has_value());
        completeRegistration();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    }
    uint8_t state()
    {
        uint8_t s = 0;
        ui([&] { s = manager().connectionState; });
        return s;
    }

    RelayClient relay;
};

}  // namespace yx::test
