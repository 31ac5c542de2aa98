#include <gtest/gtest.h>

#include "core_fixture.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

// 2026-12-16, a Wednesday, on the device's wall clock.
YxDateTime wednesday(int hour, int minute, int second = 0, int millis = 0, int day = 16)
{
    YxDateTime t(int64_t{0});
    t.setDate(2026, 12, day, hour, minute, second, millis);
    return t;
}

std::string hhmm(const YxDateTime& t)
{
    if (t.isNull())
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%02d %02d:%02d:%02d.%03d", t.getDay(), t.getHour(), t.getMinute(), t.getSecond(),
                  t.getMillis());
    return text;
}

YxConnectionProfile weekdayWindow(int startHour, int stopHour, YxConnectionMode inWindow, YxConnectionMode offPeak,
                                  long frequency = -1)
{
    YxConnectionProfile p;
    p.setDayStartTime(true, wednesday(startHour, 0, 0, 0, 3), false);
    p.setDayStopTime(true, wednesday(stopHour, 0, 0, 0, 3), false);
    p.setMode(true, false, inWindow, false);
    p.setMode(true, true, offPeak, false);
    p.setFrequencySecs(true, false, frequency, false);
    p.setFrequencySecs(true, true, frequency, false);
    return p;
}

class Settings : public CoreTest {
protected:
    Settings()
    {
        initialize();
        unpause();
    }
    YxConnectionSettings& settings() { return context->connection()->settings; }
};

TEST_F(Settings, ModeAndPeriodOfOneProfile)
{
    struct Row {
        const char* why;
        int start, stop;
        YxDateTime now;
        int32_t mode;
        bool offPeak;
        const char* periodStart;
        const char* periodEnd;
    };
    const Row rows[] = {
        {"before the window", 7, 21, wednesday(6, 30), 2, true, "16 00:00:00.000", "16 07:00:00.000"},
        {"in the window", 7, 21, wednesday(12, 0), 3, false, "16 07:00:00.000", "16 21:00:00.000"},
        {"after the window", 7, 21, wednesday(21, 30), 2, true, "16 21:00:00.000", "16 23:59:59.999"},
        {"at the start", 7, 21, wednesday(7, 0), 3, false, "16 07:00:00.000", "16 21:00:00.000"},
        {"at the stop", 7, 21, wednesday(21, 0), 3, false, "16 07:00:00.000", "16 21:00:00.000"},
        {"inverted, late", 22, 6, wednesday(23, 0), 3, false, "16 22:00:00.000", "16 23:59:59.999"},
        {"inverted, midday", 22, 6, wednesday(12, 0), 2, true, "16 06:00:00.000", "16 22:00:00.000"},
        {"equal times: the whole day", 9, 9, wednesday(3, 0), 3, false, "16 00:00:00.000", "16 23:59:59.999"},
    };
    ui([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.why);
            const YxConnectionProfile p =
                weekdayWindow(row.start, row.stop, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_PERIODIC);
            YxDateTime start, end;
            bool offPeak = false;
            EXPECT_EQ(settings().getConnectionModeAndPeriod(p, row.now, true, start, end, offPeak), row.mode);
            EXPECT_EQ(offPeak, row.offPeak);
            EXPECT_EQ(hhmm(start), row.periodStart);
            EXPECT_EQ(hhmm(end), row.periodEnd);
        }
        // Without this kind of day's window: mode 0 and the outputs untouched.
        YxDateTime start = wednesday(1, 0), end;
        bool offPeak = true;
        EXPECT_EQ(settings().getConnectionModeAndPeriod(
                      weekdayWindow(7, 21, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ALWAYS_ON),
                      wednesday(12, 0), false, start, end, offPeak),
                  0);
        EXPECT_EQ(hhmm(start), "16 01:00:00.000");
        EXPECT_TRUE(end.isNull());
        EXPECT_TRUE(offPeak);
    });
}

TEST_F(Settings, WhichEntryAppliesAndTheGlobalOverride)
{
    ui([&] {
        YxConnectionProfile p = weekdayWindow(7, 21, Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_NONE);
        p.setDayStartTime(false, wednesday(7, 0), false);
        p.setDayStopTime(false, wednesday(21, 0), false);
        p.setMode(false, false, Yx_CONNECTION_MODE_PERIODIC, false);
        p.setMode(false, true, Yx_CONNECTION_MODE_ON_DEMAND, false);
        YxDateTime s, e;
        bool off = false;
        const YxDateTime night = wednesday(23, 0);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(p, night, false, s, e, off), 1) << "weekend off-peak";
        p.setMode(false, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(p, night, false, s, e, off), 0)
            << "an always-on weekend is read as a weekday";
        p.setMode(true, true, Yx_CONNECTION_MODE_ALWAYS_ON, false);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(p, night, true, s, e, off), 2)
            << "an always-on weekday off-peak reads the window's entry";

        // The global profile on demand for the same entry overrides the account's mode.
        YxConnectionProfile global = weekdayWindow(7, 21, Yx_CONNECTION_MODE_ON_DEMAND, Yx_CONNECTION_MODE_ALWAYS_ON);
        context->getConfig()->setValue(Yx_CFG_GLB_CONN_PROF, global);
        const YxConnectionProfile account =
            weekdayWindow(7, 21, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_PERIODIC);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(account, wednesday(12, 0), true, s, e, off), 1);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(account, wednesday(23, 0), true, s, e, off), 2);
        YxConnectionProfile own = account;
        own.setAllowGlobalOverride(false);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(own, wednesday(12, 0), true, s, e, off), 3);
        // The roaming type reads the roaming global profile, here none.
        settings().setCurrentProfileType(Yx_CFG_ACCOUNT_CONN_PROF_ROAMING);
        EXPECT_EQ(settings().getConnectionModeAndPeriod(account, wednesday(12, 0), true, s, e, off), 3);
    });
}

TEST_F(Settings, WorkingDaysComeFromTheMask)
{
    ui([&] {
        EXPECT_TRUE(settings().isWeekday(nullptr, wednesday(12, 0)));
        EXPECT_FALSE(settings().isWeekday(nullptr, wednesday(12, 0, 0, 0, 19)));  // Saturday
        context->getConfig()->setWeekDays(0x41, false);                           // Sunday and Saturday
        EXPECT_FALSE(settings().isWeekday(nullptr, wednesday(12, 0)));
        EXPECT_TRUE(settings().isWeekday(nullptr, wednesday(12, 0, 0, 0, 19)));
        EXPECT_TRUE(settings().isWeekday(nullptr, wednesday(12, 0, 0, 0, 20)));
    });
}

// Short of memory at any step, working out the connection from a profile neither crashes
// nor reads through a time it could not make.
TEST_F(Settings, ConnectionInfoShortOfMemoryAtAnyStep)
{
    for (YxConnectionMode mode : {Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_ALWAYS_ON}) {
        for (int hour : {6, 12}) {
            SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(hour));
            const YxConnectionProfile profile = weekdayWindow(7, 21, mode, mode, 900);
            const YxDateTime now = wednesday(hour, 20);
            for (int64_t n = 0;; ++n) {
                bool refused = false;
                ui([&] {
                    YxDateTime transition, connect, disconnect;
                    yx::testing::resetAllocationCount();
                    yx::testing::failAllocationsFrom(n);
                    settings().updateConnectionInfoFromProfile(profile, now, true, transition, connect, disconnect);
                    refused = yx::testing::allocationCount() > n;
                    yx::testing::allowAllocations();
                });
                if (!refused)
                    break;
            }
        }
    }
}

class Transition : public Settings {
protected:
    FakeAccount* account(YxConnectionProfile profile)
    {
        FakeAccount* a = nullptr;
        ui([&] {
            a = context->addAccount(static_cast<uint8_t>(3 + context->getNumAccounts(true)));
            a->profile = profile;
        });
        return a;
    }
    bool update(const YxDateTime& now)
    {
        bool changed = false;
        ui([&] { changed = settings().updateNextConnectionTransitionInfo(now); });
        return changed;
    }
    std::string next() { return hhmm(settings().getNextTransitionTime()); }
};

TEST_F(Transition, PeriodicConnectsAtMultiplesOfTheFrequency)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_ON_DEMAND, 900));
    struct Row {
        YxDateTime now;
        const char* next;
    };
    const Row rows[] = {
        {wednesday(7, 20), "16 07:30:00.000"},       {wednesday(7, 30), "16 07:30:00.000"},
        {wednesday(7, 30, 0, 1), "16 07:30:00.001"},  // whole seconds count: the multiple has just passed
        {wednesday(7, 30, 1), "16 07:45:00.000"},    {wednesday(20, 59, 59), "16 21:00:00.000"},
    };
    for (const Row& row : rows) {
        update(row.now);
        EXPECT_EQ(next(), row.next) << hhmm(row.now);
        EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_CONNECT);
        EXPECT_EQ(settings().getTransitionReason(), YxConnectionSettings::kReasonSchedule);
        EXPECT_EQ(settings().getCurrentConnectionMode(), Yx_CONNECTION_MODE_PERIODIC);
    }
    // A reconnect wait holds the connect back.
    ui([&] { context->connection()->reconnectWaitMillis = 120000; });
    update(wednesday(7, 20));
    EXPECT_EQ(next(), "16 07:30:00.000");
    update(wednesday(7, 29));
    EXPECT_EQ(next(), "16 07:31:00.000");
}

// A frequency that names no period (missing, zero or negative) gives no periodic connect:
// the next transition is the period's end.
TEST_F(Transition, PeriodicWithoutAFrequencyConnectsAtNoMultiple)
{
    for (long frequency : {-1L, 0L, -900L}) {
        SCOPED_TRACE(frequency);
        ui([&] { context->uninitialize(); });
        initialize();
        unpause();
        account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_ON_DEMAND, frequency));
        update(wednesday(7, 20));
        EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
        EXPECT_EQ(next(), "16 21:00:01.000");
    }
}

TEST_F(Transition, TheMostAggressiveAccountDecides)
{
    YxConnectionProfile periodic = weekdayWindow(7, 21, Yx_CONNECTION_MODE_PERIODIC, Yx_CONNECTION_MODE_ON_DEMAND, 900);
    YxConnectionProfile pushTill20 = weekdayWindow(7, 20, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ON_DEMAND);
    YxConnectionProfile pushTill19 = weekdayWindow(7, 19, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ON_DEMAND);
    account(YxConnectionProfile(periodic));
    FakeAccount* second = account(pushTill20);
    account(pushTill19);
    EXPECT_TRUE(update(wednesday(12, 0)));
    EXPECT_EQ(settings().getCurrentConnectionMode(), Yx_CONNECTION_MODE_ALWAYS_ON);
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_CONNECT);
    EXPECT_EQ(next(), "16 12:00:00.000");
    // The earliest transition (used when nothing else is due) is the kept profile's end.
    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        second->paused = true;
    });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
    EXPECT_EQ(next(), "16 19:00:01.000");
}

TEST_F(Transition, OnDemandEndsTheConnectionWhenItMay)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ON_DEMAND, Yx_CONNECTION_MODE_ON_DEMAND));
    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        context->connection()->mayTerminate = true;
        settings().setIdleDisconnect(true);
    });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_DISCONNECT);
    EXPECT_EQ(next(), "16 12:00:00.000");
    EXPECT_EQ(settings().getTransitionReason(), YxConnectionSettings::kReasonSchedule);
    EXPECT_FALSE(settings().getIdleDisconnect());
    // With a low battery the reason is the battery, told once.
    ui([&] { context->connection()->device.batteryLevel = 5; });
    update(wednesday(12, 0));
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionReason(), YxConnectionSettings::kReasonBatteryLow);
    EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "notification(18)"), 1);
}

TEST_F(Transition, ASecondCallWithTheSameInputsReportsNoChange)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ON_DEMAND, Yx_CONNECTION_MODE_ON_DEMAND));
    EXPECT_TRUE(update(wednesday(12, 0)));
    EXPECT_EQ(next(), "16 21:00:01.000");
    EXPECT_FALSE(update(wednesday(12, 0)));
    EXPECT_FALSE(update(wednesday(13, 0)));
    EXPECT_TRUE(update(wednesday(22, 0)));
    EXPECT_EQ(next(), "17 00:00:01.000");  // capped at tomorrow 00:00:01
}

TEST_F(Transition, NothingIsComputedWhileTheConnectionChanges)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ALWAYS_ON));
    for (uint8_t state : {2, 3, 4, 6}) {
        ui([&] { context->connection()->connectionState = state; });
        EXPECT_FALSE(update(wednesday(12, 0)));
        EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
        EXPECT_EQ(next(), "null");
    }
}

TEST_F(Transition, ABadBatteryKeepsTheClientDisconnected)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ALWAYS_ON));
    ui([&] { context->connection()->device.batteryBad = true; });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
    EXPECT_TRUE(settings().getLowBatteryDisconnect());
    EXPECT_EQ(observer.events, (std::vector<std::string>{"connection(1,1)"}));
    // A connection requirement overrides it, unless the access point is invalid.
    ui([&] { context->connection()->connectionRequirements = 1; });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_CONNECT);
    ui([&] { context->connection()->device.batteryBad = false; });
    ui([&] { context->connection()->lastDisconnectReason = YxConnectionSettings::kReasonInvalidAccessPoint; });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
}

TEST_F(Transition, TriggersHoldAnAlwaysOnConnectUntilWoken)
{
    account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ALWAYS_ON, Yx_CONNECTION_MODE_ALWAYS_ON));
    ui([&] {
        settings().setSmsTriggersEnabled(true);
        EXPECT_TRUE(settings().smsTriggersEnabled());
        context->connection()->lastStateChangeTime = wednesday(11, 0);
    });
    update(wednesday(12, 0));  // the mode has just risen to always-on: connect
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_CONNECT);
    update(wednesday(12, 1));  // still always-on, link not ready: wait for a trigger
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
    ui([&] { context->transport()->linkReady = true; });
    update(wednesday(12, 2));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_CONNECT);
}

TEST_F(Transition, ConnectedOnADisconnectingSchedule)
{
    // Connected while the profile says nothing: no disconnect is forced without a time.
    account(YxConnectionProfile());
    ui([&] { context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
    EXPECT_EQ(next(), "17 00:00:01.000");
    // A bad battery right after a manual connection waits five minutes from it.
    ui([&] {
        context->connection()->device.batteryBad = true;
        context->setManualSendReceive(true);
    });
    update(wednesday(12, 0));
    EXPECT_EQ(settings().getTransitionKind(), Yx_TRANSITION_NONE);
    EXPECT_EQ(settings().getTransitionReason(), YxConnectionSettings::kReasonSchedule);
    ui([&] {
        const int64_t expected = context->getLastForcedConnectionTime().getMillisValue() + 300000;
        const int64_t now = wednesday(12, 0).getMillisValue();
        EXPECT_EQ(settings().getNextTransitionTime().getMillisValue(), expected < now ? now + 30000 : expected);
    });
}

TEST_F(Transition, RoamingWithoutPushEndsTheConnection)
{
    FakeAccount* a = account(weekdayWindow(7, 21, Yx_CONNECTION_MODE_ON_DEMAND, Yx_CONNECTION_MODE_ON_DEMAND));
    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        settings().setCurrentProfileType(Yx_CFG_ACCOUNT_CONN_PROF_ROAMING);
        EXPECT_EQ(settings().getCurrentProfileType(), Yx_CFG_ACCOUNT_CONN_PROF);
        EXPECT_EQ(settings().getPendingProfileType(), Yx_CFG_ACCOUNT_CONN_PROF_ROAMING);
        EXPECT_EQ(context->calls.back(), "terminateConnection(22)");
        context->calls.clear();
        a->profile.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
        settings().setCurrentProfileType(Yx_CFG_ACCOUNT_CONN_PROF_ROAMING);
        EXPECT_TRUE(context->calls.empty());
        context->connection()->connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
        settings().checkCurrentProfileType();
        EXPECT_EQ(settings().getCurrentProfileType(), Yx_CFG_ACCOUNT_CONN_PROF_ROAMING);
        EXPECT_EQ(settings().getPendingProfileType(), 0);
    });
}

TEST_F(Transition, KeepAlivesAndTriggersAreClientSettings)
{
    ui([&] {
        EXPECT_TRUE(settings().shouldSendKeepAlive());
        EXPECT_FALSE(settings().smsTriggersEnabled());
        settings().setShouldSendKeepAlive(false);
        EXPECT_FALSE(settings().shouldSendKeepAlive());
        EXPECT_EQ(context->calls.back(), "updateLinkKeepAliveTimeout");
    });
}

}  // namespace
}  // namespace yx::test
