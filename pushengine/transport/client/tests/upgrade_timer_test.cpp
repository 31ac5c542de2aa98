// The upgrade check timer over the real connection manager: inside the push window with an
// account its first run waits a random time below half the window's rest and the interval,
// and it keeps running every interval there even while disconnected.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace yx::test {
namespace {

class UpgradeTimer : public ConnectionManagerTest {};

TEST_F(UpgradeTimer, InThePushWindowTheFirstCheckWaitsBelowTheBound)
{
    int64_t bound = -1;
    ui([&] {
        ctx().adoptAccount(new FakeAccount(context.get(), 1, context->calls));
        manager().getConnectionSettings()->setModeOverride(Yx_CONNECTION_MODE_ALWAYS_ON);
        manager().scheduleNextConnectionTransition();
        context->setPaused(false, 0, 0);
        YxConnectionSettings* settings = manager().getConnectionSettings();
        ASSERT_TRUE(settings->isCurrentTimeInPushWindow());
        const YxDateTime& end = settings->getNextTransitionTime();
        ASSERT_FALSE(end.isNull()) << "the window's end is known";
        bound = YxClientContext::upgradeCheckDelayBoundSeconds(
            end.getMillisValue() - YxDateTime::now(false).getMillisValue(), context->getUpgradeCheckInterval());
        context->startUpgradeCheckTimer();
    });
    const std::vector<uint32_t> delays = delaysOf(Yx_TASK_CHECK_FOR_UPGRADES_TIMER);
    ASSERT_EQ(delays.size(), 1u);
    ASSERT_GT(bound, 0);
    EXPECT_LT(int64_t{delays[0]}, bound * 1000);
    EXPECT_EQ(delays[0] % 1000, 0u) << "whole seconds";

    // Disconnected but in the window, it queues a check (which waits for the link) and runs
    // again after the interval.
    advance(delays[0] + 200);
    EXPECT_EQ(liveTasks(Yx_TASK_CHECK_FOR_UPGRADES), 1);
    EXPECT_EQ(delaysOf(Yx_TASK_CHECK_FOR_UPGRADES_TIMER).back(), 90000000u);
    EXPECT_EQ(liveTasks(Yx_TASK_CHECK_FOR_UPGRADES_TIMER), 1);
}

}  // namespace
}  // namespace yx::test
