#include <gtest/gtest.h>

#include "core_fixture.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

constexpr int64_t kDay = 86400000;

class Pause : public CoreTest {
protected:
    // A stored pause of the interval that began `agoMillis` before now.
    void storePause(int32_t reason, int32_t days, int64_t agoMillis, int32_t daysLeft)
    {
        ui([&] {
            YxIntArrayMap info;
            info.putInt(YxClientContext::kPauseReasonKey, reason);
            info.putInt(YxClientContext::kPauseIntervalKey, days);
            info.put(YxClientContext::kPauseStartKey, YxDateTime(YxDateTime::now(true).getMillisValue() - agoMillis));
            info.putInt(YxClientContext::kPauseDaysLeftKey, daysLeft);
            context->getConfig()->setValue(Yx_CFG_PAUSE_STATE_INFO, info);
            context->calls.clear();
        });
    }
    int32_t storedDaysLeft()
    {
        int32_t days = 0;
        ui([&] { days = context->getPauseInfoMap().getInt(YxClientContext::kPauseDaysLeftKey, -99); });
        return days;
    }
};

TEST_F(Pause, AFreshConfigurationReadsAsPausedButNotPermanently)
{
    initialize();
    ui([&] {
        EXPECT_TRUE(context->getPauseInfoMap().isNull());
        EXPECT_EQ(context->getPauseReason(), Yx_PAUSE_REASON_NO_PAUSE_INFO);
        EXPECT_TRUE(context->isPaused());
        EXPECT_FALSE(context->isPermanentlyPaused());
        EXPECT_EQ(context->getPauseIntervalDays(), -1);
    });
}

TEST_F(Pause, SetPausedStoresTheMapAndQueuesOneHourlyCheckForAnInterval)
{
    struct Row {
        bool paused;
        int32_t reason, days;
        int32_t storedReason, storedInterval;
        size_t checks;
    };
    const Row rows[] = {
        {true, 0, 0, 1, -1, 0}, {true, 4, 3, 4, 3, 1}, {true, 6, -1, 6, -1, 0},
        {false, 4, 3, 0, 3, 1}, {true, 3, 1, 3, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.reason) + " for " + std::to_string(row.days));
        ui([&] {
            TestContext c;
            ASSERT_EQ(c.initialize(), yx::kOk);
            c.setPaused(row.paused, row.reason, row.days);
            const YxIntArrayMap info = c.getPauseInfoMap();
            EXPECT_EQ(info.getInt(YxClientContext::kPauseReasonKey, -99), row.storedReason);
            EXPECT_EQ(info.getInt(YxClientContext::kPauseIntervalKey, -99), row.storedInterval);
            EXPECT_EQ(info.getInt(YxClientContext::kPauseDaysLeftKey, -99), row.days);
            EXPECT_FALSE(info.getDateTime(YxClientContext::kPauseStartKey).isNull());
            EXPECT_EQ(c.isPermanentlyPaused(), row.storedReason != 0);
            c.setPaused(row.paused, row.reason, row.days);  // a second pause check is not queued
            std::vector<uint32_t> checks;
            for (const auto& s : c.scheduled)
                if (s.type == Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK)
                    checks.push_back(s.delay);
            EXPECT_EQ(checks, std::vector<uint32_t>(row.checks, YxClientContext::kPauseCheckMillis));
        });
    }
}

// Graceful reasons let the services finish first; the others end the connection at once.
TEST_F(Pause, GracefulReasonsWaitForTheServices)
{
    for (int32_t reason = 1; reason <= 8; ++reason) {
        if (reason == Yx_PAUSE_REASON_NO_PAUSE_INFO)
            continue;
        SCOPED_TRACE(reason);
        ui([&] {
            TestContext c;
            ASSERT_EQ(c.initialize(), yx::kOk);
            c.setPaused(false, 0, 0);
            FakeAccount* slow = c.addAccount(3);
            FakeAccount* removing = c.addAccount(4);
            removing->status = YxClientAccount::kStatusBeingRemoved;
            slow->preparesSlowly = true;
            c.calls.clear();
            c.setPaused(true, reason, -1);
            const bool graceful = reason == 1 || reason == 3 || reason == 6 || reason == 8;
            if (!graceful) {
                EXPECT_EQ(c.calls, (Calls{"terminateConnection(16)"}));
                EXPECT_TRUE(c.isPaused());
                return;
            }
            EXPECT_EQ(c.calls, (Calls{"prepareForPause(3)"}));
            EXPECT_TRUE(c.isPausePreparationPending());
            EXPECT_FALSE(c.isPaused());
            // A service's preparation ends while another still prepares: nothing yet.
            YxClientTask prepare(&c, Yx_TASK_SERVICE_PREPARE_FOR_PAUSE, Yx_TASK_PROC_STYLE_ASYNC);
            c.callAsyncCompletionHandler(&prepare);
            EXPECT_EQ(c.calls.size(), 1u);
            slow->preparing = false;
            c.callAsyncCompletionHandler(&prepare);
            EXPECT_EQ(c.calls.back(), "terminateConnection(16)");
            EXPECT_FALSE(c.isPausePreparationPending());
            EXPECT_TRUE(c.isPaused());
        });
    }
}

TEST_F(Pause, ResumingAndRepausing)
{
    initialize();
    ui([&] {
        context->addAccount(3);
        context->setPaused(true, 4, -1);
        context->calls.clear();
        context->setPaused(true, 5, -1);  // already paused: the connection ends again
        EXPECT_EQ(context->calls, (Calls{"terminateConnection(16)"}));
        context->calls.clear();
        context->setPaused(false, 0, -1);
        EXPECT_EQ(context->calls, (Calls{"prepareForResume(3)"}));
        EXPECT_FALSE(context->isPaused());
        context->setManualSendReceive(true);
        context->setPaused(true, 4, -1);
        EXPECT_FALSE(context->isManualSendReceive());
    });
}

// The older single value is read once, moved into the map and removed.
TEST_F(Pause, TheOlderPauseValueMigrates)
{
    ui([&] {
        context->storeAnswers[0] = StoreAnswer::kFile;
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->getConfig()->setValue(Yx_CFG_PAUSE_REASON, YxInteger(3));
        context->getConfig()->commit();
        EXPECT_EQ(context->getPauseReason(), 3);
        EXPECT_EQ(context->getPauseReason(), 3);
    });
    EXPECT_EQ(storedConfig(Yx_CFG_PAUSE_REASON), "null");
    EXPECT_NE(storedConfig(Yx_CFG_PAUSE_STATE_INFO), "null");
    ui([&] {
        EXPECT_EQ(context->getPauseIntervalDays(), -1);
        context->getConfig()->setValue(Yx_CFG_PAUSE_STATE_INFO, YxObject());
        context->getConfig()->setValue(Yx_CFG_PAUSE_REASON, YxInteger(0));
        EXPECT_EQ(context->getPauseReason(), 0);
        EXPECT_FALSE(context->isPaused());
    });
}

TEST_F(Pause, DaysLeftAreRecordedWhenTheyChange)
{
    initialize();
    storePause(3, 4, kDay + 60000, 4);
    ui([&] { EXPECT_FALSE(context->isPauseIntervalOver()); });
    EXPECT_EQ(storedDaysLeft(), 3);
    ui([&] { EXPECT_EQ(context->getPauseTimeLeftSecs(), (3 * kDay - 60000) / 1000); });
    storePause(3, 4, 1000, 4);
    ui([&] { EXPECT_FALSE(context->isPauseIntervalOver()); });
    EXPECT_EQ(storedDaysLeft(), 4);
    EXPECT_TRUE(context->calls.empty());
}

// The longest interval a caller can ask for lies millions of years ahead; counted in a 32-bit
// day of the month it wrapped into the past and ended the pause at its first check.
TEST_F(Pause, TheLongestIntervalDoesNotExpireAtOnce)
{
    initialize();
    storePause(3, INT32_MAX, 1000, INT32_MAX);
    ui([&] {
        EXPECT_FALSE(context->isPauseIntervalOver());
        EXPECT_EQ(context->getPauseReason(), 3);
    });
    EXPECT_EQ(storedDaysLeft(), INT32_MAX);
    EXPECT_TRUE(observer.events.empty());
}

// Short of memory at any step, the check of a pause with days to go neither crashes nor
// ends the pause.
TEST_F(Pause, AnIntervalCheckShortOfMemoryKeepsThePause)
{
    initialize();
    for (int64_t n = 0;; ++n) {
        storePause(3, 4, kDay, 4);
        bool refused = false;
        ui([&] {
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            context->isPauseIntervalOver();
            refused = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
        });
        SCOPED_TRACE(n);
        ui([&] { EXPECT_EQ(context->getPauseReason(), 3); });
        EXPECT_TRUE(observer.events.empty());
        if (!refused)
            break;
    }
}

TEST_F(Pause, AnExpiredIntervalResumes)
{
    initialize();
    ui([&] { context->addAccount(3); });
    storePause(3, 2, 2 * kDay + 1000, 1);
    ui([&] {
        EXPECT_TRUE(context->isPauseIntervalOver());
        EXPECT_EQ(context->getPauseReason(), 0);
    });
    EXPECT_EQ(context->calls,
              (Calls{"prepareForResume(3)", "updateReconnectWaitTime(1)", "scheduleNextConnectionTransition"}));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"notification(19)"}));
    // Not paused, or no interval: over, and nothing changes.
    ui([&] { EXPECT_TRUE(context->isPauseIntervalOver()); });
    storePause(3, -1, 100 * kDay, -1);
    ui([&] { EXPECT_TRUE(context->isPauseIntervalOver()); });
    EXPECT_TRUE(context->calls.empty());
}

// The check runs again when the rest of the pause is over, but at least hourly; a long
// pause must not wrap the delay in 32 bits.
TEST_F(Pause, ThePauseCheckRerunsHourlyOrAtTheEnd)
{
    struct Row {
        int32_t days;
        int64_t ago;
        uint32_t delay;
    };
    const Row rows[] = {
        {60, 0, YxClientContext::kPauseCheckMillis},
        {1, kDay - 600000, 600000},
        {200, kDay, YxClientContext::kPauseCheckMillis},
        // Just over 2^32 ms left: multiplied in 32 bits first, the delay would wrap to seconds.
        {50, 25030000, YxClientContext::kPauseCheckMillis},
    };
    initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.days);
        storePause(3, row.days, row.ago, row.days);
        context->scheduled.clear();
        queue(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK);
        settle();
        // The check ran a moment after the pause was stored.
        const std::vector<uint32_t> delays = delaysOf(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK);
        ASSERT_EQ(delays.size(), 2u);
        EXPECT_LE(delays[1], row.delay);
        EXPECT_GE(delays[1], row.delay - 1000);
        cancelAll(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK);
    }
    // Over: the check ends without telling anyone of itself.
    storePause(3, 1, kDay + 1000, 1);
    observer.events.clear();
    queue(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK);
    settle();
    EXPECT_EQ(liveTasks(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK), 0);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"notification(19)"}));
}

TEST_F(Pause, FullStorageInTheInputPausesOnceAndTheMonitorResumes)
{
    initialize();
    unpause();
    ui([&] { context->storage = YxClientContext::kDiskFull; });
    for (int i = 0; i < 3; ++i) {
        ui([&] { EXPECT_EQ(YxClientContext::networkCallback(context.get(), false), yx::kOk); });
        settle();
    }
    EXPECT_EQ(liveTasks(Yx_TASK_STORAGE_FREE_MONITOR), 1);
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 0);
    EXPECT_EQ(delaysOf(Yx_TASK_STORAGE_FREE_MONITOR), (std::vector<uint32_t>{YxClientContext::kStorageMonitorMillis}));
    EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "disableConnectivity(6,-1)"), 1);
    EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "notification(33)"), 3);
    ui([&] { EXPECT_EQ(context->getPauseReason(), Yx_PAUSE_REASON_STORAGE_FULL); });

    // Still full at the monitor's run: it looks again in half an hour.
    advance(YxClientContext::kStorageMonitorMillis);
    EXPECT_EQ(delaysOf(Yx_TASK_STORAGE_FREE_MONITOR),
              (std::vector<uint32_t>{YxClientContext::kStorageMonitorMillis, YxClientContext::kStorageMonitorMillis}));
    ui([&] { context->storage = yx::kOk; });
    advance(YxClientContext::kStorageMonitorMillis);
    EXPECT_TRUE(hasCall("enableConnectivity(0,1)"));
    EXPECT_EQ(liveTasks(Yx_TASK_STORAGE_FREE_MONITOR), 0);
    ui([&] { EXPECT_EQ(context->getPauseReason(), 0); });
}

TEST_F(Pause, ResumeQueuesTheChecksThePauseNeeds)
{
    ui([&] {
        context->withAsyncServer = true;
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->setPaused(true, Yx_PAUSE_REASON_STORAGE_FULL, -1);
        EXPECT_EQ(context->resume(), yx::kOk);
        EXPECT_EQ(context->resume(), yx::kOk);
        context->transport()->upgrade.downloaded = true;
        context->installTaskId = 0;
        EXPECT_EQ(context->resume(), yx::kOk);
        context->installTaskId = 150;
        EXPECT_EQ(context->resume(), yx::kUtilityError);
    });
    EXPECT_EQ(liveTasks(Yx_TASK_START_ASYNC_SERVER), 1);
    EXPECT_EQ(liveTasks(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK), 1);
    EXPECT_EQ(liveTasks(Yx_TASK_STORAGE_FREE_MONITOR), 1);
}

TEST_F(Pause, AManualConnectionCountsAsRecentForFiveMinutes)
{
    initialize();
    ui([&] {
        context->setManualSendReceive(true);
        EXPECT_TRUE(context->forcedManualConnectionRecently());
        context->setManualSendReceive(false);
        EXPECT_TRUE(context->forcedManualConnectionRecently());
    });
    EXPECT_TRUE(hasCall("scheduleNextConnectionTransition"));
    advance(299000);
    ui([&] { EXPECT_TRUE(context->forcedManualConnectionRecently()); });
    advance(2000);
    ui([&] { EXPECT_FALSE(context->forcedManualConnectionRecently()); });
    queue(Yx_TASK_MANUAL_SEND_RECEIVE, YxObject(), 100000);
    ui([&] { EXPECT_TRUE(context->forcedManualConnectionRecently()); });
}

}  // namespace
}  // namespace yx::test
