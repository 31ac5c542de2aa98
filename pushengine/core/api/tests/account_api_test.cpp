// The device API's accounts, profiles, push switch and service task starter, judged in the
// configuration file where they store.
#include <gtest/gtest.h>

#include "api_fixture.h"
#include "log_lines.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"

namespace yx::test {
namespace {

constexpr uint32_t kProbeTask = 777;

class Accounts : public ApiTest {
protected:
    std::string globalMode(bool roaming)
    {
        return judgedOne("/Home/cfg.bin", modePath(roaming ? "glb_conn_prof_roaming" : "glb_conn_prof", true, false));
    }
    std::string accountMode(uint8_t id, int32_t type)
    {
        return judgedOne("/Home/cfg.bin", modePath(accountEntry(id, type), true, false));
    }
    void noPushWhileRoaming()
    {
        ui([&] { EXPECT_EQ(YxSettingsSetClientInfo(context.get(), YxInteger(2), YxBoolean(true), true), yx::kOk); });
    }
};

TEST_F(Accounts, TheLocalAccountIsNeverRemoved)
{
    YxClientAccountImpl* local = nullptr;
    ui([&] {
        local = new YxClientAccountImpl(context.get(), YxClientConfig::kLocalAccount);
        ctx().adoptAccount(local);
    });
    accounts.push_back(local);
    const auto before = judged("/Home/cfg.bin", {"accounts", accountEntry(254, Yx_CFG_ACCOUNT_STATUS)});
    ui([&] {
        EXPECT_EQ(YxAccountRemove(local), 2u);
        EXPECT_EQ(local->getAccountStatus(), YxClientAccountImpl(context.get(), 254).getAccountStatus());
        EXPECT_EQ(YxAccountGetById(context.get(), 254, false), local);
    });
    EXPECT_EQ(judged("/Home/cfg.bin", {"accounts", accountEntry(254, Yx_CFG_ACCOUNT_STATUS)}), before);
    EXPECT_EQ(liveTasks(Yx_TASK_ACCOUNT_REMOVE), 0) << "no removal queued";
}

TEST_F(Accounts, AnAccountIsOnlineOnlyWhileTheLinkIsHeldForIt)
{
    YxClientAccountImpl* owner = account();
    auto online = [&](int expectedState) {
        bool answer = false;
        ui([&] {
            EXPECT_EQ(owner->getOnlineState(), expectedState);
            answer = YxAccountIsOnline(owner);
        });
        return answer;
    };
    // A window over the whole day, pushed or on demand.
    auto windowAllDay = [&](YxConnectionMode mode) {
        ui([&] {
            YxConnectionProfile home(YxIntArrayMap{});
            for (const bool weekday : {true, false}) {
                YxDateTime start(int64_t{0});
                start.setDate(2002, 1, 1, 0, 0, 0, 0);
                YxDateTime stop(int64_t{0});
                stop.setDate(2002, 1, 1, 23, 59, 0, 0);
                home.setDayStartTime(weekday, start, false);
                home.setDayStopTime(weekday, stop, false);
                home.setMode(weekday, false, mode, false);
                home.setMode(weekday, true, mode, false);
            }
            YxAccountSetConnectionProfile(owner, Yx_CFG_ACCOUNT_CONN_PROF, home, false, true);
            owner->refreshPushWindowTracking();
        });
        settle();
    };
    windowAllDay(Yx_CONNECTION_MODE_ON_DEMAND);
    EXPECT_FALSE(online(Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW));
    windowAllDay(Yx_CONNECTION_MODE_ALWAYS_ON);
    EXPECT_TRUE(online(Yx_ONLINE_STATE_IN_PUSH_WINDOW));
    ui([&] { YxAccountPause(owner); });
    settle();
    EXPECT_FALSE(online(Yx_ONLINE_STATE_PAUSED)) << "a paused account is offline";
    ui([&] { EXPECT_TRUE(YxAccountIsPaused(owner)); });
}

TEST_F(Accounts, AnAccountsRemovalIsQueuedOnce)
{
    YxClientAccountImpl* removed = account();
    uint32_t first = 0;
    ui([&] {
        first = YxAccountRemove(removed);
        EXPECT_NE(first, 2u);
        EXPECT_EQ(liveTasksOf(*context, Yx_TASK_ACCOUNT_REMOVE), 1);
        EXPECT_EQ(YxAccountRemove(removed), 2u) << "already being removed";
        EXPECT_EQ(YxAccountGetCount(context.get()), 0);
        EXPECT_EQ(YxAccountGetById(context.get(), removed->getAccountId(), true), removed);
        EXPECT_EQ(YxAccountGetById(context.get(), removed->getAccountId(), false), nullptr);
    });
}

TEST_F(Accounts, PushOnForAllAccountsKeepsRoamingOnDemandWhenTheClientSaysSo)
{
    noPushWhileRoaming();
    ui([&] { EXPECT_EQ(YxSetPushSyncEnabled(context.get(), 0, true), yx::kOk); });
    EXPECT_EQ(globalMode(false), "3");
    EXPECT_EQ(globalMode(true), "1");
    bool enabled = false;
    ui([&] { YxGetPushSyncEnabled(context.get(), 0, enabled); });
    EXPECT_TRUE(enabled);
}

TEST_F(Accounts, PushOnForOneAccountSetsItsHomeSecondAndRoamingProfiles)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    ui([&] { EXPECT_EQ(YxSetPushSyncEnabled(context.get(), id, true), yx::kOk); });
    EXPECT_EQ(accountMode(id, 16), "3");
    EXPECT_EQ(accountMode(id, 18), "3");
    EXPECT_EQ(accountMode(id, 17), "3") << "roaming has push unless the client says otherwise";
    noPushWhileRoaming();
    ui([&] { EXPECT_EQ(YxSetPushSyncEnabled(context.get(), id, true), yx::kOk); });
    EXPECT_EQ(accountMode(id, 17), "1");
    ui([&] { EXPECT_EQ(YxSetPushSyncEnabled(context.get(), id, false), yx::kOk); });
    EXPECT_EQ(accountMode(id, 16), "1");
    EXPECT_EQ(globalMode(false), "null") << "the global profiles are not touched";
}

TEST_F(Accounts, ThePushSwitchLogsEachCallOnTheDeviceLogger)
{
    std::vector<std::string> lines;
    ui([&] {
        auto* log = new LogLines("sdapi.device");
        bool enabled = false;
        YxSetPushSyncEnabled(context.get(), 0, true);
        YxGetPushSyncEnabled(context.get(), 0, enabled);
        for (const std::string& line : log->lines)
            if (line.find("PushSyncEnabled") != std::string::npos)
                lines.push_back(line);
        log->detach();
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"YxSetPushSyncEnabled. accountId=0, enabled=1",
                                               "YxGetPushSyncEnabled. accountId=0, enabled=1"}));
}

TEST_F(Accounts, OnlyAlwaysOnInTheHomeWeekdayWindowCountsAsPush)
{
    YxClientAccountImpl* owner = account();
    for (const YxConnectionMode mode :
         {Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_ON_DEMAND, Yx_CONNECTION_MODE_ALWAYS_ON}) {
        bool enabled = mode != Yx_CONNECTION_MODE_ALWAYS_ON;
        ui([&] {
            YxConnectionProfile home(YxIntArrayMap{});
            home.setMode(true, false, mode, false);
            YxAccountSetConnectionProfile(owner, Yx_CFG_ACCOUNT_CONN_PROF, home, false, false);
            YxGetPushSyncEnabled(context.get(), owner->getAccountId(), enabled);
        });
        EXPECT_EQ(enabled, mode == Yx_CONNECTION_MODE_ALWAYS_ON) << mode;
    }
}

TEST_F(Accounts, AGlobalProfileNotStoredReadsOnDemand)
{
    ui([&] {
        YxConnectionProfile profile(YxIntArrayMap{});
        profile.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
        EXPECT_EQ(YxAccountGetGlobalConnectionProfile(context.get(), profile, true), yx::kOk);
        EXPECT_EQ(profile.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ON_DEMAND);
    });
}

TEST_F(Accounts, TheTaskStarterAddsOnlyWithoutAMatchingPendingTask)
{
    YxClientAccountImpl* owner = account();
    YxClientSyncService* mail = activate(owner, kMail);
    ASSERT_NE(mail, nullptr);
    const uint8_t id = owner->getAccountId();
    auto start = [&](YxClientTaskState state) {
        uint32_t r = 0;
        ui([&] {
            r = YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(context.get(), id, kMail, kProbeTask, state,
                                                                 YxObject(), 3600000, false);
        });
        return r;
    };
    auto probeState = [&](uint8_t state) {
        ui([&] {
            for (int32_t i = 0; i < mail->getLocalTaskCount(); ++i)
                if (mail->getLocalTaskAt(i)->type == kProbeTask)
                    mail->getLocalTaskAt(i)->state = state;
        });
    };
    auto probes = [&] {
        int n = 0;
        ui([&] {
            for (int32_t i = 0; i < mail->getLocalTaskCount(); ++i)
                n += mail->getLocalTaskAt(i)->type == kProbeTask;
        });
        return n;
    };
    ui([&] {
        EXPECT_EQ(YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(context.get(), 99, kMail, kProbeTask,
                                                                   Yx_TASK_STATE_NONE, YxObject(), 0, false),
                  2u)
            << "no account";
        EXPECT_EQ(YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(context.get(), id, kCalendar, kProbeTask,
                                                                   Yx_TASK_STATE_NONE, YxObject(), 0, false),
                  2u)
            << "no such active service";
    });
    const uint32_t first = start(Yx_TASK_STATE_NONE);
    EXPECT_GT(first, 3u);
    EXPECT_EQ(probes(), 1);
    struct Row {
        uint8_t found;
        YxClientTaskState asked;
        bool adds;
    };
    for (const Row& row :
         {Row{2, Yx_TASK_STATE_NONE, false}, Row{8, Yx_TASK_STATE_NONE, true}, Row{5, Yx_TASK_STATE_NONE, true},
          Row{2, Yx_TASK_STATE_FAILED, true}, Row{8, Yx_TASK_STATE_FAILED, false}}) {
        probeState(row.found);
        const int before = probes();
        const uint32_t r = start(row.asked);
        EXPECT_EQ(r == 3u, !row.adds) << int{row.found} << " asked " << int{row.asked};
        EXPECT_EQ(probes(), before + (row.adds ? 1 : 0)) << int{row.found} << " asked " << int{row.asked};
        probeState(row.found);
    }
}

TEST_F(Accounts, AFreshEngineStoresTheMinimalSupportedProperties)
{
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "supported_properties"), "null");
    ui([&] {
        const YxIntArrayMap properties = YxClientGetSupportedProperties(context.get());
        ASSERT_FALSE(properties.isNull());
        EXPECT_FALSE(properties.getBoolean(8, true));
        EXPECT_FALSE(properties.getBoolean(14, true));
    });
    const auto stored = judged("/Home/cfg.bin", {"supported_properties", "supported_properties/8",
                                                 "supported_properties/13", "supported_properties/0"});
    EXPECT_EQ(stored, (std::vector<std::string>{"map(15)", "false", "false", "true"}));
}

}  // namespace
}  // namespace yx::test
