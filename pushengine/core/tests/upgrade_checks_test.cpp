// The context's upgrade check timer (kind 25), the check itself (kind 26), the install task
// (kind 27) and the upgrade commands, over a handler that records what it is asked.
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace yx::test {
namespace {

using Events = std::vector<std::string>;

class UpgradeChecks : public CoreTest {
protected:
    void SetUp() override
    {
        initialize();
        connected(true);
    }
    void connected(bool on)
    {
        ui([&] {
            context->connection()->connectionState =
                on ? Yx_CONNECTION_STATE_CONNECTED : Yx_CONNECTION_STATE_DISCONNECTED;
        });
    }
    FakeUpgradeHandler& upgrade() { return context->transport()->upgrade; }
    uint8_t stateOf(uint32_t id)
    {
        uint8_t state = 0;
        ui([&] {
            const YxClientTask* t = context->getTask(id);
            state = t ? t->state : 0;
        });
        return state;
    }
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(context->calls.begin(), context->calls.end(), name));
    }
    uint32_t checkNow(bool manual)
    {
        uint32_t id = 0;
        ui([&] { id = context->checkForUpgrades(manual); });
        settle();
        return id;
    }
    // The handler's answer to the check it was sent, as its callbacks give it.
    void answer(uint32_t id, uint8_t state, const YxObject& response, const YxError& error = YxError())
    {
        ui([&] { ASSERT_TRUE(context->finishTask(context->getTask(id), state, response, error)); });
        settle();
    }
};

TEST_F(UpgradeChecks, ACheckSendsWithItsFlagAndWaitsForTheAnswer)
{
    for (const bool manual : {false, true}) {
        context->calls.clear();
        const uint32_t id = checkNow(manual);
        EXPECT_EQ(stateOf(id), Yx_TASK_STATE_IN_PROGRESS);
        EXPECT_EQ(context->calls,
                  (Calls{"updateLastAvailableUpgradeCheckTime", call("sendCheckUpdateAvailability", manual)}));
        EXPECT_EQ(upgrade().checkToken, reinterpret_cast<void*>(uintptr_t{id})) << "the task id is the token";
        uint32_t again = 0;
        ui([&] { again = context->checkForUpgrades(!manual); });
        EXPECT_EQ(again, id) << "a live check is not doubled";
        YxIntArrayMap response;
        response.putInt(3, 1);
        answer(id, Yx_TASK_STATE_COMPLETED, response);
        EXPECT_EQ(context->calls.back(), call("setAvailableUpgradeInfo", 1));
    }
}

TEST_F(UpgradeChecks, FailuresNotifyUpgradeInformationWithNoData)
{
    struct Row {
        const char* why;
        YxResult sendResult;
        uint8_t answerState;  // 0: no answer, the send failed
    } rows[] = {
        {"refused by the service or the relay", yx::kOk, Yx_TASK_STATE_FAILED},
        {"never answered", yx::kOk, Yx_TASK_STATE_TIMED_OUT},
        {"not sent", 0xC0010004, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        observer.events.clear();
        upgrade().checkResult = row.sendResult;
        const uint32_t id = checkNow(false);
        if (row.answerState)
            answer(id, row.answerState, YxObject(), YxError(105));
        settle();
        EXPECT_NE(std::find(observer.events.begin(), observer.events.end(), "notification(8)"), observer.events.end());
        EXPECT_EQ(count("setAvailableUpgradeInfo(0)") + count("setAvailableUpgradeInfo(1)"), 0);
    }
}

TEST_F(UpgradeChecks, WithoutAHandlerNothingIsAskedAndCommandsFail)
{
    ui([&] { context->transport()->noUpgradeHandler = true; });
    const uint32_t id = checkNow(false);
    EXPECT_EQ(stateOf(id), 0) << "finished and gone";
    EXPECT_EQ(count(call("sendCheckUpdateAvailability", false)), 0);
    ui([&] {
        EXPECT_EQ(context->downloadUpgrade(), yx::kFailed);
        EXPECT_EQ(context->cancelDownloadUpgrade(), yx::kFailed);
    });
}

TEST_F(UpgradeChecks, TheTimerChecksAtOnceThenEveryIntervalWhileConnected)
{
    uint32_t timer = 0;
    ui([&] { timer = context->startUpgradeCheckTimer(); });
    uint32_t again = 0;
    ui([&] { again = context->startUpgradeCheckTimer(); });
    EXPECT_EQ(again, timer) << "once per connection";
    EXPECT_EQ(delaysOf(Yx_TASK_CHECK_FOR_UPGRADES_TIMER).front(), 0u) << "outside the push window: no delay";
    settle();
    EXPECT_EQ(count(call("sendCheckUpdateAvailability", false)), 1);
    EXPECT_EQ(delaysOf(Yx_TASK_CHECK_FOR_UPGRADES_TIMER).back(), 90000000u);
    EXPECT_EQ(stateOf(timer), Yx_TASK_STATE_PENDING);

    // The next run comes after the interval.
    const auto answerCheck = [&] {
        answer(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(upgrade().checkToken)), Yx_TASK_STATE_COMPLETED,
               YxIntArrayMap());
    };
    answerCheck();
    advance(90000000 - 1000);
    EXPECT_EQ(count(call("sendCheckUpdateAvailability", false)), 1);
    advance(1200);
    EXPECT_EQ(count(call("sendCheckUpdateAvailability", false)), 2);
    answerCheck();

    // Disconnected and outside the push window, the timer ends quietly.
    connected(false);
    observer.events.clear();
    advance(90000000 + 200);
    EXPECT_EQ(count(call("sendCheckUpdateAvailability", false)), 2);
    EXPECT_EQ(stateOf(timer), 0);
    EXPECT_TRUE(observer.events.empty()) << "no notification for the quiet end: "
                                         << ::testing::PrintToString(observer.events);
}

TEST_F(UpgradeChecks, IntervalsInMinutesSaturate)
{
    struct Row {
        uint32_t minutes;
        uint32_t millis;
    } rows[] = {
        {60, 3600000},        {0, 3600000},  // zero keeps the interval: no check back to back
        {71582, 4294920000u}, {71583, UINT32_MAX}, {0, UINT32_MAX}, {UINT32_MAX, UINT32_MAX}, {1500, 90000000},
    };
    for (const Row& row : rows) {
        ui([&] { context->setUpgradeCheckInterval(row.minutes); });
        EXPECT_EQ(context->getUpgradeCheckInterval(), row.millis) << row.minutes;
    }
}

TEST(UpgradeCheckDelay, BoundedByHalfTheWindowAndTheInterval)
{
    struct Row {
        int64_t toEnd;
        uint32_t interval;
        int64_t bound;
    } rows[] = {
        {3600000, 90000000, 1800},     // half an hour of an hour left
        {400000000, 90000000, 90000},  // the interval is the smaller
        {1999, 90000000, 0},           // under a second of half: none
        {0, 90000000, 0},
        {-5000, 90000000, 0},  // the end passed
        {3600000, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YxClientContext::upgradeCheckDelayBoundSeconds(row.toEnd, row.interval), row.bound) << row.toEnd;
}

TEST_F(UpgradeChecks, DownloadConnectsFirstAndInstallIsOneTask)
{
    connected(false);
    ui([&] { EXPECT_EQ(context->downloadUpgrade(), yx::kOk); });
    EXPECT_EQ(context->calls, (Calls{call("establishConnection", 0), "downloadUpgrade"}));
    connected(true);
    context->calls.clear();
    upgrade().commandResult = 0xC0010005;
    ui([&] {
        EXPECT_EQ(context->downloadUpgrade(), YxResult{0xC0010005});
        EXPECT_EQ(context->cancelDownloadUpgrade(), YxResult{0xC0010005});
    });
    EXPECT_EQ(context->calls, (Calls{"downloadUpgrade", "cancelDownloadUpgrade"}));

    context->realInstall = true;
    uint32_t first = 0, second = 0;
    ui([&] {
        first = context->installDownloadedUpgrade();
        second = context->installDownloadedUpgrade();
    });
    EXPECT_GE(first, 101u);
    EXPECT_EQ(second, first);
    settle();
    EXPECT_EQ(count("launchPendingUpgrade"), 1);
}

}  // namespace
}  // namespace yx::test
