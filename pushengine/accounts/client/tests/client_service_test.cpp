// The local account's services: activation through the start task and the announcements,
// activation of one already active, deactivation through the stop and removal tasks, the
// server's error state, the kinds not built, and the services made again at a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "connection_fixture.h"
#include "kwd/host/write_faults.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"

namespace yx::test {
namespace {

constexpr uint16_t kContactSearch = 0x105;
constexpr uint16_t kMail = 0x100;

class LocalServices : public ConnectionManagerTest {
protected:
    LocalServices() { start(); }
    void start()
    {
        ui([&] {
            local = new YxClientAccountImpl(context.get(), YxClientConfig::kLocalAccount);
            ctx().adoptAccount(local);
            observer.events.clear();
        });
    }
    void restart()
    {
        ui([&] { ctx().dropAccount(local); });
        start();
    }
    // The completions and notifications since the last look, in order.
    std::vector<std::string> events()
    {
        std::vector<std::string> seen;
        ui([&] {
            for (const std::string& e : observer.events)
                if (e.rfind("completion(17,", 0) != 0 && e != call("notification", 4))
                    seen.push_back(e);
            observer.events.clear();
        });
        return seen;
    }
    YxServiceStateType stored(uint16_t id)
    {
        YxServiceStateType state = 255;
        ui([&] { state = context->getConfig()->getServiceState(YxClientConfig::kLocalAccount, id); });
        return state;
    }
    int32_t running()
    {
        int32_t n = 0;
        ui([&] { n = local->getNumActiveServices(); });
        return n;
    }

    YxClientAccountImpl* local = nullptr;
};

TEST_F(LocalServices, ActivationAndDeactivationRunTheServicesTasks)
{
    ui([&] { EXPECT_EQ(local->activateService(kContactSearch), yx::kOk); });
    settle();
    settle();
    EXPECT_EQ(events(), (std::vector<std::string>{call("notification", 11), call("completion", 501, 5),
                                                  call("completion", 305, 5), call("notification", 12),
                                                  call("completion", 308, 5)}));
    EXPECT_EQ(stored(kContactSearch), 1);
    EXPECT_EQ(running(), 1);

    // Already active (here paused by the user): a 305 that ends cancelled, and a reconnect.
    ui([&] { EXPECT_EQ(local->setServiceState(kContactSearch, 4), yx::kOk); });
    events();
    ui([&] { EXPECT_EQ(local->activateService(kContactSearch), yx::kOk); });
    settle();
    const auto again = events();
    EXPECT_NE(std::find(again.begin(), again.end(), call("completion", 305, 6)), again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), call("completion", 501, 5)), again.end()) << "not started again";
    EXPECT_NE(std::find(again.begin(), again.end(), call("completion", 308, 5)), again.end());
    EXPECT_EQ(running(), 1);

    restart();
    EXPECT_EQ(running(), 1) << "made again from the configuration";

    ui([&] { EXPECT_EQ(local->deactivateService(kContactSearch, true), yx::kOk); });
    settle();
    settle();
    const auto stopped = events();
    EXPECT_EQ(stopped, (std::vector<std::string>{call("notification", 11), call("completion", 502, 5),
                                                 call("notification", 41), call("completion", 306, 5)}));
    EXPECT_EQ(running(), 0);
    ui([&] { EXPECT_FALSE(context->getConfig()->isServiceActive(YxClientConfig::kLocalAccount, kContactSearch)); });
}

// The server's error state is kept as semi-enabled, its semi-enabled one ignored; a kind
// whose stores this platform cannot make (mail) fails its start task and is stored in error
// state with why.
TEST_F(LocalServices, StatesFromTheServerAndKindsNotBuilt)
{
    ui([&] { local->activateService(kContactSearch); });
    settle();
    settle();
    ui([&] { EXPECT_EQ(local->setServiceState(kContactSearch, 3), yx::kOk); });
    EXPECT_EQ(stored(kContactSearch), 2);
    ui([&] { EXPECT_EQ(local->setServiceState(kContactSearch, 2), yx::kOk); });
    EXPECT_EQ(stored(kContactSearch), 2);

    events();
    ui([&] { local->activateService(kMail); });
    settle();
    settle();
    const auto refused = events();
    EXPECT_NE(std::find(refused.begin(), refused.end(), call("completion", 501, 8)), refused.end());
    EXPECT_EQ(std::find(refused.begin(), refused.end(), call("notification", 12)), refused.end()) << "not activated";
    // An id of no kind at all is refused before anything starts.
    ui([&] { local->activateService(0x1FF); });
    settle();
    const auto unknown = events();
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), call("completion", 305, 8)), unknown.end());
    // Reverted to inactive, its state and why kept beside.
    int32_t state = -1, why = 0;
    ui([&] {
        YxClientConfig* config = context->getConfig();
        state = YxIntArrayMap(config->getValue(YxClientConfig::kLocalAccount, Yx_CFG_ACCOUNT_SERVICE_STATES))
                    .getInt(kMail, -1);
        why = YxIntArrayMap(config->getValue(YxClientConfig::kLocalAccount, Yx_CFG_ACCOUNT_SERVICE_ERRORS))
                  .getInt(kMail, 0);
        EXPECT_FALSE(config->isServiceActive(YxClientConfig::kLocalAccount, kMail));
    });
    EXPECT_EQ(state, 3);
    EXPECT_EQ(static_cast<YxResult>(why), yx::kUnsupported);
    // Listed active at a restart: made, refused, stored in error state.
    ui([&] {
        context->getConfig()->activateService(YxClientConfig::kLocalAccount, kMail);
        ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
    });
    restart();
    EXPECT_EQ(stored(kMail), 3);
    ui([&] {
        EXPECT_EQ(context->getConfig()->getServiceLastError(YxClientConfig::kLocalAccount, kMail), yx::kUnsupported);
    });
    EXPECT_EQ(running(), 1) << "only the contact search runs";
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// A pause (and a resume) whose write fails at any step: the state in memory is the one the
// file holds, before and after a restart; the run to its end pauses (resumes).
TEST_F(LocalServices, APausedStateInMemoryIsAlwaysTheOneOnDisk)
{
    for (const bool pausing : {true, false}) {
        bool failed = true;
        for (long step = 1; failed; ++step) {
            SCOPED_TRACE(std::string(pausing ? "pause" : "resume") + ", write " + std::to_string(step) + " fails");
            ASSERT_LT(step, 10);
            YxResult result = 0;
            auto check = [&] {
                ui([&] {
                    const YxObject stored =
                        context->getConfig()->getValue(YxClientConfig::kLocalAccount, Yx_CFG_ACCOUNT_PAUSED);
                    const bool onDisk = stored.getType() == YX_TYPE_BOOLEAN && YxBoolean(stored).getValue();
                    EXPECT_EQ(local->getOnlineState() == Yx_ONLINE_STATE_PAUSED, onDisk);
                    if (!failed) {
                        EXPECT_EQ(onDisk, pausing);
                    }
                });
            };
            ui([&] {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                result = pausing ? local->pause() : local->resume();
                Kwd::Host::WriteFaults::Reset();
            });
            failed = yx::failed(result);
            check();
            restart();
            check();
            // Back where this round starts.
            ui([&] { pausing ? local->resume() : local->pause(); });
            if (!failed)
                ui([&] { pausing ? local->pause() : local->resume(); });
        }
    }
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// Pausing and stopping every service of the local account; the index lookup.
TEST_F(LocalServices, PausingAndStoppingEveryService)
{
    ui([&] { local->activateService(kContactSearch); });
    settle();
    settle();
    ui([&] {
        EXPECT_NE(local->getActiveServiceByIndex(0), nullptr);
        EXPECT_EQ(local->getActiveServiceByIndex(1), nullptr);
        EXPECT_EQ(local->getActiveServiceByIndex(-1), nullptr);
        EXPECT_EQ(local->pauseService(kContactSearch), yx::kOk);
    });
    EXPECT_EQ(stored(kContactSearch), 4);
    events();
    ui([&] { EXPECT_EQ(local->deactivateAllServices(), yx::kOk); });
    settle();
    settle();
    const auto stopped = events();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), call("completion", 502, 5)), stopped.end());
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), call("completion", 306, 5)), stopped.end());
    EXPECT_EQ(running(), 0);
}

// Data is exchanged only by an active account, not paused, for a service neither in a
// problem state nor paused.
TEST_F(LocalServices, OnlyAHealthyServiceOfAnActiveAccountExchangesData)
{
    const struct {
        const char* name;
        uint8_t status;
        YxServiceStateType state;
        bool accountPaused;
        bool valid;
    } rows[] = {
        {"healthy", 3, 1, false, true},         {"semi-enabled", 3, 2, false, false},
        {"error", 3, 3, false, false},          {"service paused", 3, 4, false, false},
        {"login required", 4, 1, false, false}, {"account paused", 3, 1, true, false},
    };
    uint8_t id = 0;
    ui([&] {
        id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(YxObject()), -1);
        ASSERT_TRUE(context->getConfig()->activateService(id, kContactSearch));
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            YxClientConfig* config = context->getConfig();
            config->setValue(id, Yx_CFG_ACCOUNT_STATUS, YxInteger(row.status));
            config->setValue(id, Yx_CFG_ACCOUNT_PAUSED, YxBoolean(row.accountPaused));
            ASSERT_EQ(config->setServiceState(id, kContactSearch, row.state, yx::kOk), yx::kOk);
            YxClientAccountImpl account(context.get(), id);
            EXPECT_EQ(account.isServiceStateValidForDataExchange(kContactSearch), row.valid);
        });
    }
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The push window on the virtual clock: an hour's window from the next whole hour.
class PushWindow : public LocalServices {
protected:
    PushWindow()
    {
        ui([&] {
            const YxDateTime now = YxDateTime::now(true);
            startHour = now.getHour() + 1;
            minutesToStart = 60 - now.getMinute();
            YxConnectionProfile profile;
            for (const bool weekday : {true, false}) {
                YxDateTime start(int64_t{0}), stop(int64_t{0});
                start.setDate(2026, 12, 3, startHour, 0, 0, 0);
                stop.setDate(2026, 12, 3, startHour + 1, 0, 0, 0);
                profile.setDayStartTime(weekday, start, false);
                profile.setDayStopTime(weekday, stop, false);
                profile.setMode(weekday, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
                profile.setMode(weekday, true, Yx_CONNECTION_MODE_ON_DEMAND, false);
            }
            context->getConfig()->setValue(Yx_CFG_GLB_CONN_PROF, profile);
            context->getConfig()->setWeekDays(127, false);
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
            id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(YxObject()), -1);
            account = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(account);
        });
    }
    int state()
    {
        int s = -1;
        ui([&] { s = account->getOnlineState(); });
        return s;
    }
    void advanceMinutes(int minutes)
    {
        for (int i = 0; i < minutes; ++i)
            advance(60000);
        settle();
    }
    int startHour = 0;
    int minutesToStart = 0;
    uint8_t id = 0;
    YxClientAccountImpl* account = nullptr;
};

TEST_F(PushWindow, TheOnlineStateFollowsTheWindowAndTheTasksThatNeedTheLink)
{
    if (startHour > 22 || minutesToStart < 10)
        GTEST_SKIP() << "the virtual clock starts too late for a window after it";
    EXPECT_EQ(state(), Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW);
    // Outside: a task that needs the link brings the account online; its end starts the wait
    // for silence, which ends at once without pending data.
    uint32_t login = 0;
    ui([&] { login = account->loginAccount(false); });
    EXPECT_EQ(state(), Yx_ONLINE_STATE_TASK_PENDING);
    ui([&] { context->cancelTask(login); });
    settle();
    settle();
    EXPECT_EQ(state(), Yx_ONLINE_STATE_AWAITING_SILENCE);
    // The engine's start counts as a forced connection: the link is kept for the socket
    // inactivity time-out (3 min) before the account goes offline.
    advanceMinutes(4);
    EXPECT_EQ(state(), Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW) << "silent, offline again";
    // The window opens, then closes.
    advanceMinutes(minutesToStart - 4 + 1);
    EXPECT_EQ(state(), Yx_ONLINE_STATE_IN_PUSH_WINDOW);
    ui([&] { login = account->loginAccount(false); });
    EXPECT_EQ(state(), Yx_ONLINE_STATE_IN_PUSH_WINDOW) << "inside, a task changes nothing";
    ui([&] { context->cancelTask(login); });
    settle();
    advanceMinutes(61);
    EXPECT_EQ(state(), Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW) << "left, and silent";
    // Paused: no refresh moves it.
    ui([&] {
        EXPECT_EQ(account->pause(), yx::kOk);
        EXPECT_EQ(account->refreshPushWindowTracking(), 0u);
    });
    EXPECT_EQ(state(), Yx_ONLINE_STATE_PAUSED);
}

}  // namespace
}  // namespace yx::test
