// Wake-up triggers from the test relay's texts: both framings wake a disconnected client,
// the sync delay plans one task, a connected client only pings, command 1 clears power
// saving and unpauses, and every refusal leaves the client exactly as it was.
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "yx/base/scalars.h"

namespace yx::test {
namespace {

constexpr YxResult kRefused = 0xC0010004;
constexpr YxResult kUndecodable = 0xC0020004;

class WakeUpTriggers : public ConnectionManagerTest {
protected:
    WakeUpTriggers() { armTriggers(); }

    // Nothing started, nothing stored, nobody told.
    void expectUntouched()
    {
        EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
        EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 0);
        EXPECT_EQ(liveTasks(Yx_TASK_DELAYED_TRIGGER_CONNECT), 0);
        bool received = true;
        ui([&] { received = manager().getTriggerReceived(); });
        EXPECT_FALSE(received);
        EXPECT_EQ(storedConfig(Yx_CFG_SMS_TRIGGER_RECEIVED), "null");
        EXPECT_TRUE(observer.events.empty());
    }
};

TEST_F(WakeUpTriggers, BothFramingsWakeADisconnectedClient)
{
    for (const char* framing : {"sms", "short"}) {
        SCOPED_TRACE(framing);
        EXPECT_EQ(trigger(triggerText(0, framing)), yx::kOk);
        EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 14);
        bool received = false;
        ui([&] { received = manager().getTriggerReceived(); });
        EXPECT_TRUE(received);
        EXPECT_EQ(storedConfig(Yx_CFG_SMS_TRIGGER_RECEIVED), "{\"t\": \"bool\", \"v\": true}");
        endRequestTasks();
        ui([&] { manager().setTriggerReceived(false); });
    }
}

TEST_F(WakeUpTriggers, ARefusedTriggerChangesNothing)
{
    const std::string sms = triggerText(0, "sms");
    const std::string payload = sms.substr(4, sms.size() - 8);
    const struct {
        const char* name;
        std::string text;
        YxResult result;
    } rows[] = {
        {"bare payload", payload, kRefused},
        {"no closing marker", "SV" + payload, kRefused},
        {"no opening marker", payload + "VS", kRefused},
        {"markers overlapping in three characters", "SVS", kRefused},
        {"SMS markers sharing a slash", "//SV/VS", kRefused},
        {"markers alone, short form", "SVVS", kUndecodable},
        {"markers alone, SMS form", "//SV//VS", kUndecodable},
        {"SMS opening, short closing", "//SV" + payload + "VS", kRefused},
        {"empty", "", kRefused},
        {"not base64 of a payload", "//SVnot-a-payload//VS", kUndecodable},
        {"payload cut short", "//SV" + payload.substr(0, 22) + "//VS", kUndecodable},
        {"another key's payload", triggerText(0, "sms", "0f0e0d0c0b0a09080706050403020100"), kUndecodable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trigger(row.text), row.result);
        expectUntouched();
    }
}

TEST_F(WakeUpTriggers, WithoutTriggersOrARelayKeyNothingIsRead)
{
    const std::string text = triggerText(0, "sms");
    ui([&] { manager().disableTriggers(); });
    EXPECT_EQ(trigger(text), kRefused);
    expectUntouched();
    ui([&] {
        manager().enableTriggers();
        ctx().keyed()->settings.relay.reset();
    });
    EXPECT_EQ(trigger(text), kRefused);
    expectUntouched();
    ui([&] { ctx().keyed()->settings.setRelayKey(YxBlob(static_cast<const unsigned char*>(nullptr), 0)); });
    EXPECT_EQ(trigger(text), kRefused) << "an empty key";
    expectUntouched();
}

TEST_F(WakeUpTriggers, AnUnknownCommandIsIgnored)
{
    EXPECT_EQ(trigger(triggerText(7, "sms")), yx::kOk);
    expectUntouched();
}

TEST_F(WakeUpTriggers, AConnectedClientOnlyPings)
{
    ui([&] { manager().connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    EXPECT_EQ(trigger(triggerText(0, "sms")), yx::kOk);
    EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 1);
    EXPECT_EQ(trigger(triggerText(0, "short")), yx::kOk);
    EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 1) << "one ping at a time";
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
}

TEST_F(WakeUpTriggers, TheSyncDelayPlansOneDelayedConnect)
{
    ui([&] {
        manager().setTriggerSyncDelay(30);
        manager().updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTING, 9);
        manager().updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTED, 9);
        context->calls.clear();
    });
    EXPECT_EQ(storedConfig(Yx_CFG_TRIGGER_SYNC_DELAY), "{\"t\": \"int\", \"v\": 30}");
    advance(10000);
    cancelAll(Yx_TASK_CONN_MAN_TRANSITION_TIMER);
    EXPECT_EQ(trigger(triggerText(0, "sms")), yx::kOk);
    EXPECT_EQ(liveTasks(Yx_TASK_DELAYED_TRIGGER_CONNECT), 1);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    EXPECT_EQ(trigger(triggerText(0, "short")), yx::kOk);
    EXPECT_EQ(liveTasks(Yx_TASK_DELAYED_TRIGGER_CONNECT), 1) << "no second";
    advance(21000);
    EXPECT_EQ(trigger(triggerText(0, "sms")), yx::kOk) << "the delay has passed";
    EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 14);
}

TEST_F(WakeUpTriggers, APausedLowBatteryOrOutOfWindowClientStaysDisconnected)
{
    const std::string text = triggerText(0, "sms");
    ui([&] { context->setPaused(true, 3, 0); });
    EXPECT_EQ(trigger(text), yx::kOk);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    ui([&] { context->setPaused(false, 0, 0); });
    observer.events.clear();
    ui([&] {
        device().batteryLevel = 10;
        device().smartPower = true;
    });
    EXPECT_EQ(trigger(text), yx::kOk);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
    EXPECT_EQ(observer.events, std::vector<std::string>{"connection(1,1)"});
    ui([&] {
        device().batteryLevel = 80;
        manager().getConnectionSettings()->setModeOverride(Yx_CONNECTION_MODE_ON_DEMAND);
        manager().scheduleNextConnectionTransition();
    });
    EXPECT_EQ(trigger(text), yx::kOk);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
}

TEST_F(WakeUpTriggers, CommandOneClearsPowerSavingAndUnpauses)
{
    ui([&] { context->setPaused(true, 3, 0); });
    EXPECT_EQ(trigger(triggerText(1, "sms")), yx::kOk);
    EXPECT_EQ(storedConfig(Yx_CFG_SMART_POWER_MGMT), "{\"t\": \"bool\", \"v\": false}");
    bool paused = true;
    ui([&] { paused = context->isPaused(); });
    EXPECT_FALSE(paused);
    EXPECT_EQ(liveTaskReason(Yx_TASK_CONNECT), 14);
    endRequestTasks();
    ui([&] { manager().connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    EXPECT_EQ(trigger(triggerText(1, "short")), yx::kOk);
    EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 1);
    EXPECT_FALSE(hasLive(Yx_TASK_CONNECT));
}

}  // namespace
}  // namespace yx::test
