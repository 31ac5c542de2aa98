// The inactivity check: the delay of the next check, when a keep-alive goes out, when an
// idle link is only marked and when it ends, and the network-activity notices.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace yx::test {
namespace {

class SocketInactivity : public ConnectionManagerTest {
protected:
    SocketInactivity()
    {
        ui([&] {
            context->setPaused(false, 0, 0);
            manager().connectionState = Yx_CONNECTION_STATE_CONNECTED;  // no socket: the link may not end
        });
        endRequestTasks();
        ui([&] { manager().noteDataActivity(); });
    }
    int32_t check()
    {
        int32_t next = 0;
        ui([&] { next = manager().checkSocketInactivity(); });
        return next;
    }
};

TEST_F(SocketInactivity, TheNextCheckComesAtTheInactivityLimitOrTheNextKeepalive)
{
    EXPECT_EQ(check(), 180000 + 1000) << "the limit comes before the 289 s keep-alive";
    ui([&] { manager().setInitKeepaliveSendTime(44000); });  // 33 s
    EXPECT_EQ(check(), 33000 + 1000);
    advance(20000);
    EXPECT_EQ(check(), 13000 + 1000);
    EXPECT_FALSE(hasLive(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK));
}

TEST_F(SocketInactivity, ADueKeepaliveIsSentOnceAndItsTimeoutCheckPlanned)
{
    ui([&] { manager().setInitKeepaliveSendTime(44000); });
    advance(33000);
    EXPECT_EQ(check(), 33000 + 1000);
    EXPECT_EQ(liveTasks(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK), 1) << "no link: the check runs at once";
    settle();
    EXPECT_TRUE(hasCall("keepaliveSendSucceeded(0)"));
}

TEST_F(SocketInactivity, WithoutKeepalivesTheCheckFollowsTheLimitOnly)
{
    ui([&] { manager().getConnectionSettings()->setShouldSendKeepAlive(false); });
    advance(100000);
    EXPECT_EQ(check(), 80000 + 1000);
}

TEST_F(SocketInactivity, AnIdleLinkThatMayNotEndIsMarked)
{
    bool reached = false;
    advance(180000);
    ui([&] { reached = manager().inactivityPeriodReached(); });
    EXPECT_FALSE(reached);
    advance(1);
    ui([&] { reached = manager().inactivityPeriodReached(); });
    EXPECT_TRUE(reached);
    check();
    ui([&] { EXPECT_TRUE(manager().inactivityReached); });
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), -1);
}

TEST_F(SocketInactivity, WithTriggersAnIdleLinkOutsideEveryPushWindowEnds)
{
    ui([&] {
        manager().enableTriggers();
        manager().triggersDisconnect = false;
    });
    advance(180001);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), 9);
    ui([&] { EXPECT_FALSE(manager().inactivityReached); });
}

TEST_F(SocketInactivity, ActivityPostponesTheCheckAndTellsTheAccount)
{
    ui([&] { context->addAccount(4); });
    advance(100000);
    ui([&] { manager().updateSocketActivityTime(4); });
    EXPECT_TRUE(hasCall("transportActivitySeen(4)"));
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).back(), 181000u);
}

TEST_F(SocketInactivity, NetworkNoticesCountOnlyAfterAFallBackAndOncePer15Seconds)
{
    ui([&] { manager().notifyNetworkActivity(); });
    EXPECT_TRUE(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).empty()) << "still probing: ignored";
    advance(61000);  // failures within a minute of traffic would not count
    ui([&] {
        manager().updateKeepaliveSendTime(true);   // 409 s
        manager().updateKeepaliveSendTime(false);  // forgiven

        manager().updateKeepaliveSendTime(false);  // falls back to 289 s
        manager().notifyNetworkActivity();
    });
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).size(), 1u);
    cancelAll(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK);
    advance(14000);
    ui([&] { manager().notifyNetworkActivity(); });
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).size(), 1u) << "too soon";
    advance(1000);
    ui([&] { manager().notifyNetworkActivity(); });
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).size(), 2u);
}

}  // namespace
}  // namespace yx::test
