// Requests and states: the one pending action a request leaves while a task or a state is
// in the way and its carrying out once the state settles, the link's failure reasons, and
// what entering each state records and tells.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace yx::test {
namespace {

class ConnectionRequests : public ConnectionManagerTest {
protected:
    ConnectionRequests()
    {
        ui([&] { context->setPaused(false, 0, 0); });
        endRequestTasks();
        observer.events.clear();
    }
    void state(uint8_t s, YxConnectionReason reason = 0)
    {
        ui([&] { manager().updateConnectionState(s, reason); });
    }
    int pending()
    {
        int p = 0;
        ui([&] { p = manager().getPendingAction(); });
        return p;
    }
    void request(void (YxClientConnectionManagerImpl::*call)(YxConnectionReason), YxConnectionReason reason)
    {
        ui([&] { (manager().*call)(reason); });
    }
};

TEST_F(ConnectionRequests, ADisconnectedClientWithCoverageStartsOneConnectTask)
{
    request(&YxClientConnectionManagerImpl::establishConnection, 13);
    EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 13);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingNone);
    request(&YxClientConnectionManagerImpl::establishConnection, 14);
    EXPECT_TRUE(hasLive(Yx_TASK_CONNECT)) << "the second request waits";
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingConnect);
}

TEST_F(ConnectionRequests, WithoutCoverageTheRequestWaitsAndTheBackoffGrows)
{
    ui([&] { device().coverage = false; });
    request(&YxClientConnectionManagerImpl::establishConnection, 13);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingConnect);
    uint32_t wait = 1;
    ui([&] { wait = manager().reconnectWaitMillis; });
    EXPECT_LT(wait, 3000u);
    advance(wait + 1);
    request(&YxClientConnectionManagerImpl::establishConnection, 13);
    ui([&] { wait = manager().reconnectWaitMillis; });
    EXPECT_GE(wait, 3000u);
}

TEST_F(ConnectionRequests, AConnectWhileDisconnectingHappensOnceDisconnected)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    state(Yx_CONNECTION_STATE_CONNECTED);
    state(Yx_CONNECTION_STATE_DISCONNECTING, 9);
    request(&YxClientConnectionManagerImpl::establishConnection, 15);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingConnect);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    state(Yx_CONNECTION_STATE_DISCONNECTED, 0);
    EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 15);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingNone);
    uint8_t lastReason = 0;
    ui([&] { lastReason = manager().lastDisconnectReason; });
    EXPECT_EQ(lastReason, 9) << "a close that completes with no reason keeps the disconnecting reason";
}

TEST_F(ConnectionRequests, ADisconnectWhileOneRunsIsCarriedOutOnReachingConnected)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    request(&YxClientConnectionManagerImpl::terminateConnection, 16);
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), 16);
    request(&YxClientConnectionManagerImpl::terminateConnection, 9);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingDisconnect);
    endRequestTasks();
    state(Yx_CONNECTION_STATE_CONNECTED);
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), 9);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingNone);
}

TEST_F(ConnectionRequests, ARemainingDisconnectIsDroppedOnReachingDisconnected)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    request(&YxClientConnectionManagerImpl::terminateConnection, 16);
    request(&YxClientConnectionManagerImpl::terminateConnection, 9);
    state(Yx_CONNECTION_STATE_DISCONNECTED, 16);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingNone);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
}

TEST_F(ConnectionRequests, ReestablishingDisconnectsThenConnects)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    state(Yx_CONNECTION_STATE_CONNECTED);
    request(&YxClientConnectionManagerImpl::reestablishConnection, 22);
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), 22);
    EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingConnect);
    endRequestTasks();
    state(Yx_CONNECTION_STATE_DISCONNECTED, 22);
    EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 22);
}

// A connect asked for while the link is being ended waits until it is down, then connects:
// calling off a disconnect that ends a connect (or a failed link) would leave the engine
// connecting, or connected on a dead socket, with no task to finish either; a link ended
// because the relay moved, refused the client or the network went is as unsound, its relay
// address and keys may already be gone. Only the chosen end of a sound link (idle, battery,
// pause, roaming) is called off, and that link stays up.
TEST_F(ConnectionRequests, AConnectAskedWhileTheLinkEndsWaitsForItUnlessTheLinkIsSound)
{
    const std::vector<uint8_t> kConnected = {Yx_CONNECTION_STATE_CONNECTING_FIRST, Yx_CONNECTION_STATE_CONNECTED};
    const struct {
        const char* name;
        std::vector<uint8_t> states;  // the states the link passes through
        YxConnectionReason endReason;
        bool waits;
    } rows[] = {
        {"bringing the network up", {Yx_CONNECTION_STATE_CONNECTING_FIRST}, 13, true},
        {"registering", {Yx_CONNECTION_STATE_CONNECTING_FIRST, 3, Yx_CONNECTION_STATE_CONNECTING_LAST}, 13, true},
        {"connected, no network link", kConnected, 4, true},
        {"connected, the relay host unresolved", kConnected, 5, true},
        {"connected, the socket failed", kConnected, 7, true},
        {"connected, the relay refused the client", kConnected, 11, true},
        {"connected, the relay registration failed", kConnected, 12, true},
        {"connected, relay moved", {Yx_CONNECTION_STATE_CONNECTING_FIRST, Yx_CONNECTION_STATE_CONNECTED}, 13, true},
        {"connected, coverage lost", kConnected, 17, true},
        {"connected, the connect never started", kConnected, 20, true},
        {"connected, the access point invalid", kConnected, 21, true},
        {"connected, battery low", kConnected, 1, false},
        {"connected, idle", kConnected, 8, false},
        {"connected, idle with triggers", kConnected, 9, false},
        {"connected, paused", kConnected, 16, false},
        {"connected, roaming without push", kConnected, 22, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const uint8_t s : row.states)
            state(s);
        request(&YxClientConnectionManagerImpl::terminateConnection, row.endReason);
        ASSERT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), row.endReason);
        request(&YxClientConnectionManagerImpl::establishConnection, 15);
        if (row.waits) {
            EXPECT_TRUE(hasLive(Yx_TASK_DISCONNECT));
            EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingConnect);
            EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
            state(Yx_CONNECTION_STATE_DISCONNECTED, row.endReason);
            EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 15) << "connects once the link is down";
        } else {
            settle();
            EXPECT_FALSE(hasLive(Yx_TASK_DISCONNECT)) << "the end was called off";
            EXPECT_EQ(pending(), YxClientConnectionManagerImpl::kPendingNone);
            ui([&] { EXPECT_EQ(manager().connectionState, Yx_CONNECTION_STATE_CONNECTED); });
        }
        endRequestTasks();
        state(Yx_CONNECTION_STATE_DISCONNECTED);
        endRequestTasks();
    }
}

TEST_F(ConnectionRequests, TheLinkFailsWithItsReason)
{
    const struct {
        YxResult result;
        YxConnectionReason reason;
    } rows[] = {{0xC0040010, 21}, {yx::kOk, 20}, {yx::kOutOfMemory, 20}, {0xC0040001, 4}, {0xC004000F, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        request(&YxClientConnectionManagerImpl::establishConnection, 13);
        ASSERT_TRUE(hasLive(Yx_TASK_CONNECT));
        ui([&] {
            manager().establishNetworkLink();
            EXPECT_EQ(manager().connectionState, Yx_CONNECTION_STATE_CONNECTING_FIRST);
            manager().onEstablishNetworkLinkComplete(row.result);
            EXPECT_EQ(manager().connectionState, Yx_CONNECTION_STATE_DISCONNECTED);
            EXPECT_EQ(manager().lastDisconnectReason, row.reason);
        });
        settle();
        EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
        endRequestTasks();
    }
    EXPECT_EQ(YxClientConnectionManagerImpl::getConnectionFailureFailureReason(0xC004000F), 5);
    EXPECT_EQ(YxClientConnectionManagerImpl::getConnectionFailureFailureReason(0xC004000C), 7);
}

TEST_F(ConnectionRequests, EnteringStatesRecordsTimesAndTellsObservers)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    state(Yx_CONNECTION_STATE_CONNECTED);
    bool connectTimeSet = false;
    ui([&] { connectTimeSet = !manager().getLastConnectTime().isNull(); });
    EXPECT_TRUE(connectTimeSet);
    state(Yx_CONNECTION_STATE_CONNECTED);  // no change: nobody is told again
    state(Yx_CONNECTION_STATE_DISCONNECTED, 17);
    bool disconnectTimeSet = false;
    ui([&] { disconnectTimeSet = !manager().getLastDisconnectTime().isNull(); });
    EXPECT_TRUE(disconnectTimeSet);
    const std::vector<std::string> connectionEvents = [&] {
        std::vector<std::string> e;
        for (const std::string& event : observer.events)
            if (event.rfind("connection", 0) == 0)
                e.push_back(event);
        return e;
    }();
    EXPECT_EQ(connectionEvents, (std::vector<std::string>{"connection(2,0)", "connection(5,0)", "connection(1,17)"}));
    EXPECT_TRUE(hasCall("keepaliveSendSucceeded(0)")) << "leaving the link ends any keep-alive wait";
}

TEST_F(ConnectionRequests, DisconnectWithoutASocketCleansUpAtOnce)
{
    state(Yx_CONNECTION_STATE_CONNECTING_FIRST);
    state(Yx_CONNECTION_STATE_CONNECTED);
    YxResult result = 0;
    ui([&] { result = manager().disconnect(7); });
    EXPECT_EQ(result, 0xC004000Cu);
    ui([&] { EXPECT_EQ(manager().connectionState, Yx_CONNECTION_STATE_DISCONNECTED); });
}

TEST_F(ConnectionRequests, ConnectionRequirementsCountDownNotBelowZero)
{
    ui([&] {
        const bool unheld = manager().canTerminateConnection();
        manager().addConnectionRequirement();
        manager().addConnectionRequirement();
        EXPECT_FALSE(manager().canTerminateConnection());
        manager().removeConnectionRequirement(false);
        EXPECT_EQ(manager().connectionRequirements, 1u);
        manager().removeConnectionRequirement(true);
        manager().removeConnectionRequirement(false);
        EXPECT_EQ(manager().connectionRequirements, 0u);
        EXPECT_EQ(manager().canTerminateConnection(), unheld);
    });
}

}  // namespace
}  // namespace yx::test
