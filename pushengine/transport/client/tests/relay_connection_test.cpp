// The connection to the test relay on loopback: the states on the way up, the device
// profile's address and trigger port, a bind before connecting, the failure reasons of
// each step, and the relay ending the link.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "relay_fixture.h"
#include "yx/base/socket_synchronizer.h"

namespace yx::test {
namespace {

using RelayConnection = RelayTest;

TEST_F(RelayConnection, ConnectingPassesStatesOneToFourAndTheTaskCompletesAtFive)
{
    YxIntArrayMap profile;
    profile.putInt(1, 3);
    ui([&] {
        context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
        manager().setTriggerPort(40123);
    });
    connectTo(u"relay.test", relay.relayPort());
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTING_LAST);
    EXPECT_TRUE(relay.wait({{"kind", "connect"}}).has_value());
    EXPECT_EQ(connectionEvents(), (std::vector<std::string>{"connection(2,0)", "connection(3,0)", "connection(4,0)"}));
    // Entry 107 the address as text (UTF-16LE hex in the description), 108 the trigger port.
    const std::string stored = storedConfig(Yx_CFG_DEV_PROF);
    EXPECT_NE(stored.find("[107, {\"t\": \"str\", \"v\": \"3100320037002e0030002e0030002e003100\"}]"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("[108, {\"t\": \"int\", \"v\": 40123}]"), std::string::npos) << stored;
    ui([&] { EXPECT_NE(manager().getSynchronizer()->getSocket(), nullptr) << "the multiplexer's streams have it"; });
    // The relay registration is a later step: its handler completes the task.
    completeRegistration();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
}

TEST_F(RelayConnection, ABindAddressIsBoundBeforeConnecting)
{
    ui([&] { context->getConfig()->setValue(Yx_CFG_LOCAL_BIND_ADDR, YxInteger(0x7F000001)); });
    connectTo(u"relay.test", relay.relayPort());
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTING_LAST);
    EXPECT_TRUE(relay.wait({{"kind", "connect"}}).has_value());
}

TEST_F(RelayConnection, EachFailingStepEndsWithItsReason)
{
    const struct {
        const char* name;
        const char16_t* host;
        bool closedPort;
        int reason;
    } rows[] = {
        {"unknown name", u"nowhere.test", false, 5},
        {"refused", u"relay.test", true, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        observer.events.clear();
        connectTo(row.host, row.closedPort ? 1 : relay.relayPort());
        settle();
        EXPECT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);
        uint8_t last = 0;
        ui([&] { last = manager().lastDisconnectReason; });
        EXPECT_EQ(last, row.reason);
        endRequestTasks();
    }
}

TEST_F(RelayConnection, ALinkTheRelayClosesAtAcceptEndsTheConnectWithReasonSeven)
{
    ASSERT_TRUE(relay.require({{"op", "refuse"}, {"count", 1}}).has_value());
    connectTo(u"relay.test", relay.relayPort());
    EXPECT_TRUE(relay.wait({{"kind", "refused"}}).has_value());
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT); });
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED) << "not left waiting on a dead socket";
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    uint8_t last = 0;
    ui([&] { last = manager().lastDisconnectReason; });
    EXPECT_EQ(last, 7);
    endRequestTasks();
    ASSERT_NO_FATAL_FAILURE(bringLinkUp()) << "the next connection is accepted";
}

TEST_F(RelayConnection, AnIdleLinkEndsAfterTheInactivityLimitWithItsReason)
{
    const struct {
        const char* name;
        bool triggers;
        bool batteryBad;
        const char* event;
    } rows[] = {
        {"on demand without triggers", false, false, "connection(6,9)"},
        {"triggers can wake it", true, false, "connection(6,8)"},
        {"the battery low", true, true, "connection(6,1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            manager().getConnectionSettings()->setShouldSendKeepAlive(false);
            manager().getConnectionSettings()->setSmsTriggersEnabled(row.triggers);
            device().batteryBad = false;
        });
        ASSERT_NO_FATAL_FAILURE(bringLinkUp());
        advance(170000);
        EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        observer.events.clear();
        // A battery gone low since is the reason the idle link ends.
        ui([&] { device().batteryBad = row.batteryBad; });
        advance(12000);
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
        const std::vector<std::string> events = connectionEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], row.event);
        endRequestTasks();
    }
}

TEST_F(RelayConnection, TheRelayClosingEndsTheLinkWithReasonSeven)
{
    ASSERT_NO_FATAL_FAILURE(bringLinkUp());
    observer.events.clear();
    ASSERT_TRUE(relay.require({{"op", "close"}}).has_value());
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    const std::vector<std::string> events = connectionEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "connection(6,7)");
    EXPECT_EQ(events[1].rfind("connection(1,", 0), 0u) << events[1];
    uint8_t last = 0;
    ui([&] { last = manager().lastDisconnectReason; });
    EXPECT_EQ(last, 7);
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// A UDP port nobody holds now.
uint16_t freeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class UdpTriggers : public RelayConnection {
protected:
    explicit UdpTriggers(bool enabled = true) : enabled_(enabled) {}
    void SetUp() override
    {
        RelayConnection::SetUp();
        port = freeUdpPort();
        armTriggers();
        cancelAll(Yx_TASK_CONN_MAN_TRANSITION_TIMER);  // no planned connect gets in first
        ui([&] {
            ctx().withNetwork = true;
            manager().setTriggerPort(port);
            if (enabled_) {
                ASSERT_EQ(manager().enableUDPTriggers(true), yx::kOk);
            }
        });
        ASSERT_TRUE(relay.require({{"op", "endpoint"}, {"key", kRelayKeyHex}}).has_value());
        aimAtRelay();
    }
    // A woken engine connects to the relay and waits there for its registration, so its
    // connect stays live to be seen. One aimed nowhere fails within a step of the clock,
    // and the reconnect planned after that failure (reason 9) is what the next look finds.
    void aimAtRelay()
    {
        ui([&] { manager().setConnectionInfo(YxString(u"relay.test"), relay.relayPort()); });
    }
    // The trigger started the connect, which reached the relay.
    void expectWokenByTrigger(std::size_t since)
    {
        waitUntil([&] { return hasLive(Yx_TASK_CONNECT); });
        EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 14);
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTING_LAST; });
        EXPECT_TRUE(relay.wait({{"kind", "connect"}}, 5000, since).has_value()) << "the woken engine reached the relay";
    }
    void send(const nlohmann::json& request)
    {
        nlohmann::json full = request;
        full["op"] = "trigger";
        full["port"] = port;
        ASSERT_TRUE(relay.require(full).has_value());
    }

    // Lets datagrams arrive and be handled when nothing is awaited.
    void runForHalfASecond()
    {
        waitUntil([start = std::chrono::steady_clock::now()] {
            return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(500);
        });
    }
    // Without a wake-up, nothing is started or marked.
    void expectAsleep()
    {
        EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
        bool received = true;
        ui([&] { received = manager().getTriggerReceived(); });
        EXPECT_FALSE(received);
    }

    uint16_t port = 0;

private:
    bool enabled_;
};

class UdpTriggersNotYetOn : public UdpTriggers {
protected:
    UdpTriggersNotYetOn() : UdpTriggers(false) {}
};

TEST_F(UdpTriggers, BothFramingsWakeADisconnectedEngine)
{
    for (const char* framing : {"sms", "short"}) {
        SCOPED_TRACE(framing);
        cancelAll(Yx_TASK_CONN_MAN_TRANSITION_TIMER);  // the last disconnect may have planned a connect
        aimAtRelay();
        const std::size_t since = relay.eventCount();
        send({{"framing", framing}});
        expectWokenByTrigger(since);
        ui([&] {
            manager().setTriggerReceived(false);
            manager().setConnectionInfo(YxString(u"nowhere.test"), 1);
        });
        endRequestTasks();
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT); });
    }
}

TEST_F(UdpTriggers, ABarePayloadOrAnotherKeyWakesNothing)
{
    send({{"framing", "raw"}});
    send({{"framing", "sms"}, {"key", "0f0e0d0c0b0a09080706050403020100"}});
    runForHalfASecond();
    expectAsleep();
}

// Datagrams anyone on the network can send: none may wake the engine or upset the port,
// which still takes a real trigger after them.
TEST_F(UdpTriggers, HostileDatagramsWakeNothingAndTheNextTriggerStillCounts)
{
    const std::string nul("SV\0\xff\x80VS", 7);
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"overlapping markers", "SVS"},
        {"markers with bytes no text has", nul},
        {"markers around no base64", "//SV" + std::string(200, '*') + "//VS"},
        {"far longer than a trigger", "SV" + std::string(60000, 'A') + "VS"},
    };
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(::sendto(fd, row.bytes.data(), row.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(row.bytes.size()));
    }
    ::close(fd);
    runForHalfASecond();
    expectAsleep();
    const std::size_t since = relay.eventCount();
    send({{"framing", "short"}});
    expectWokenByTrigger(since);
}

TEST_F(UdpTriggersNotYetOn, APortHeldElsewhereIsTakenOnceFree)
{
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ui([&] { EXPECT_NE(manager().enableUDPTriggers(true), yx::kOk) << "the port is taken"; });
    ::close(holder);
    ui([&] { EXPECT_EQ(manager().enableUDPTriggers(true), yx::kOk); });
    // A connect the fixture's last disconnect planned would race the trigger: let it end.
    ui([&] { manager().setConnectionInfo(YxString(u"nowhere.test"), 1); });
    cancelAll(Yx_TASK_CONN_MAN_TRANSITION_TIMER);
    endRequestTasks();
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT); });
    cancelAll(Yx_TASK_CONN_MAN_TRANSITION_TIMER);
    aimAtRelay();
    const std::size_t since = relay.eventCount();
    send({{"framing", "sms"}});
    expectWokenByTrigger(since);  // the trigger reached a bound port
}

TEST_F(UdpTriggers, TurningThemOffClosesThePort)
{
    ui([&] { EXPECT_EQ(manager().enableUDPTriggers(false), yx::kOk); });
    send({{"framing", "sms"}});
    runForHalfASecond();
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
}

}  // namespace
}  // namespace yx::test
