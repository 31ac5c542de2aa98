#include <gtest/gtest.h>

#include "core_fixture.h"

namespace yx::test {
namespace {

using Events = std::vector<std::string>;

class TaskSwitch : public CoreTest {
protected:
    YxClientTask* task(uint32_t id)
    {
        YxClientTask* t = nullptr;
        ui([&] { t = context->getTask(id); });
        return t;
    }
    uint8_t stateOf(uint32_t id)
    {
        YxClientTask* t = task(id);
        return t ? t->state : 0;
    }
    // Completes a task that waits in progress, as its reply would.
    void finish(uint32_t id, uint8_t state, const YxObject& response = YxObject(), const YxError& error = YxError())
    {
        ui([&] { ASSERT_TRUE(context->finishTask(context->getTask(id), state, response, error)); });
        settle();
    }
    bool completed(uint32_t type, uint8_t state) const
    {
        const std::string wanted = call("completion", type, state);
        return std::find(observer.events.begin(), observer.events.end(), wanted) != observer.events.end();
    }
};

// A connect task is refused while the client is paused or restricted unless the user asked
// for a manual send/receive, and always while a forced upgrade waits.
TEST_F(TaskSwitch, ConnectStart)
{
    struct Row {
        const char* why;
        bool paused, restricted, manual, forcedUpgrade, connected;
        uint8_t state;         // of the task after its start (0: gone)
        const char* lastCall;  // the last call it made
    };
    const Row rows[] = {
        {"paused", true, false, false, false, false, 0, "terminateConnection(16)"},
        {"paused, manual send/receive", true, false, true, false, false, 3, "establishNetworkLink"},
        {"restricted profile", false, true, false, false, false, 0, "terminateConnection(16)"},
        {"forced upgrade even in manual", false, false, true, true, false, 0, "terminateConnection(16)"},
        {"free", false, false, false, false, false, 3, "establishNetworkLink"},
        {"already connected", false, false, false, false, true, 0, ""},
    };
    initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ui([&] {
            context->setPaused(row.paused, 3, -1);
            context->setManualSendReceive(row.manual);
            context->connection()->restricted = row.restricted;
            context->transport()->upgrade.forcedDownloaded = row.forcedUpgrade;
            context->connection()->connectionState =
                row.connected ? Yx_CONNECTION_STATE_CONNECTED : Yx_CONNECTION_STATE_DISCONNECTED;
            context->calls.clear();
            observer.events.clear();
        });
        const uint32_t id = queue(Yx_TASK_CONNECT);
        settle();
        EXPECT_EQ(stateOf(id), row.state);
        EXPECT_EQ(context->calls.empty() ? "" : context->calls.back(), row.lastCall);
        if (row.state == 0) {
            EXPECT_TRUE(completed(Yx_TASK_CONNECT, row.connected ? 5 : 8));
        }
        cancelAll(Yx_TASK_CONNECT);
    }
}

TEST_F(TaskSwitch, ConnectFailurePausesOnlyForARefusedRegistration)
{
    struct Row {
        const char* why;
        YxObject code;
        YxError error;
        int32_t pauseReason;  // after the failure
        const char* terminated;
    };
    const Row rows[] = {
        {"refused: error 508", YxInteger(11), YxError(508, YxString(u"refused")), 4, "terminateConnection(11)"},
        {"refused: error 507", YxShort(11), YxError(507), 4, "terminateConnection(11)"},
        {"failed otherwise: error 500", YxInteger(11), YxError(500, YxString(u"no")), 5, "terminateConnection(11)"},
        {"code 11 without an error", YxInteger(11), YxError(), 5, "terminateConnection(11)"},
        {"code 12: retried, not paused", YxInteger(12), YxError(508), 0, "terminateConnection(12)"},
        {"no code: 7", YxObject(), YxError(), 0, "terminateConnection(7)"},
    };
    initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        unpause();
        const uint32_t id = queue(Yx_TASK_CONNECT);
        settle();
        ASSERT_EQ(stateOf(id), Yx_TASK_STATE_IN_PROGRESS);
        finish(id, Yx_TASK_STATE_FAILED, row.code, row.error);
        EXPECT_EQ(stateOf(id), 0);
        ui([&] {
            EXPECT_EQ(context->getPauseReason(), row.pauseReason);
            EXPECT_FALSE(context->isConnected());
            EXPECT_EQ(context->calls.back(), row.terminated);
            if (row.pauseReason) {
                EXPECT_EQ(context->getPauseIntervalDays(), -1);
            }
        });
    }
}

TEST_F(TaskSwitch, ConnectSuccessStartsTheConnectedWork)
{
    initialize();
    unpause();
    const uint32_t delayedTrigger = queue(Yx_TASK_DELAYED_TRIGGER_CONNECT, YxObject(), 100000);
    const uint32_t id = queue(Yx_TASK_CONNECT);
    settle();
    ui([&] { context->connection()->triggerReceived = true; });
    finish(id, Yx_TASK_STATE_COMPLETED);
    settle();
    ui([&] {
        EXPECT_TRUE(context->isConnected());
        EXPECT_TRUE(hasCall("updateConnectionState(5,0)"));
        EXPECT_TRUE(hasCall("pingAllEndpoints"));
        EXPECT_FALSE(hasCall("sendMSISDNValidation"));
        EXPECT_TRUE(hasCall("execRemoveAllAccounts"));
        EXPECT_FALSE(context->connection()->triggerReceived);
        EXPECT_EQ(context->getTask(delayedTrigger), nullptr);
    });
    EXPECT_TRUE(completed(Yx_TASK_DELAYED_TRIGGER_CONNECT, Yx_TASK_STATE_CANCELLED));
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK).size(), 1u);
    EXPECT_FALSE(hasCall("establishConnection(14)"));
}

TEST_F(TaskSwitch, ConnectSuccessWhilePausedEndsTheConnection)
{
    initialize();
    ui([&] { context->setPaused(true, 3, -1); });
    ui([&] { context->setManualSendReceive(true); });
    const uint32_t id = queue(Yx_TASK_CONNECT);
    settle();
    ui([&] {
        context->setManualSendReceive(false);
        context->calls.clear();
    });
    finish(id, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(context->calls, (Calls{"updateConnectionState(5,0)", "terminateConnection(16)"}));
}

TEST_F(TaskSwitch, Disconnect)
{
    initialize();
    ui([&] { context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    const uint32_t waits = queue(Yx_TASK_DISCONNECT, YxInteger(13));
    settle();
    EXPECT_EQ(stateOf(waits), Yx_TASK_STATE_IN_PROGRESS);
    finish(waits, Yx_TASK_STATE_COMPLETED);
    EXPECT_TRUE(hasCall("updateConnectionState(1,13)"));

    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        context->connection()->disconnectsAtOnce = true;
        context->setManualSendReceive(true);  // while paused: turned off
    });
    const uint32_t atOnce = queue(Yx_TASK_DISCONNECT, YxInteger(17));
    settle();
    EXPECT_EQ(stateOf(atOnce), 0);
    ui([&] { EXPECT_FALSE(context->isManualSendReceive()); });

    ui([&] { context->connection()->disconnectResult = yx::kFailed; });
    queue(Yx_TASK_DISCONNECT, YxInteger(13));
    settle();
    EXPECT_TRUE(completed(Yx_TASK_DISCONNECT, Yx_TASK_STATE_FAILED));
}

// Kinds whose start is one call and a finish.
TEST_F(TaskSwitch, SimpleStarts)
{
    struct Row {
        uint32_t type;
        YxObject request;
        const char* expectedCall;
        bool notified;  // the completion reaches the observers
        std::vector<int32_t> notifications;
    };
    const Row rows[] = {
        {Yx_TASK_CONN_MAN_BATTERY_POLL, YxObject(), "pollBattery", true, {}},
        {Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL, YxObject(), "pollNetworkCoverage", true, {}},
        {Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL, YxObject(), "pollRegisteredNetwork", true, {}},
        {Yx_TASK_CONN_MAN_TRANSITION_TIMER, YxObject(), "processConnectionTransition", true, {}},
        {Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, YxObject(), "keepaliveSendSucceeded(0)", false, {}},
        {Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, YxObject(), "startMSISDNValidationPeriodicCheck", true, {25}},
        {Yx_TASK_INSTALL_DOWNLOADED_UPGRADE, YxObject(), "launchPendingUpgrade", true, {}},
        {Yx_TASK_DELAYED_TRIGGER_CONNECT, YxObject(), "establishConnection(14)", true, {}},
        {Yx_TASK_NET_SOCKET_TIMEOUT_CHECK, YxObject(), "", false, {}},
        {Yx_TASK_IPC_PING_REGISTRATION, YxObject(), "", true, {}},
        {Yx_TASK_SEND_NEW_ISP_SERVER, YxIntArrayMap(), "sendAddIspServer", false, {}},
        {Yx_TASK_SEND_MARKETING_MAIL, YxString(u"hello"), "sendMarketingMail", false, {}},
    };
    initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ui([&] {
            context->calls.clear();
            observer.events.clear();
        });
        queue(row.type, row.request);
        settle();
        EXPECT_EQ(context->calls.empty() ? "" : context->calls.back(), row.expectedCall);
        Events expected;
        for (int32_t n : row.notifications)
            expected.push_back(call("notification", n));
        if (row.notified)
            expected.push_back(call("completion", row.type, 5));
        EXPECT_EQ(observer.events, expected);
    }
}

TEST_F(TaskSwitch, ProvisioningSendsWaitForTheirReplyOrFailAtOnce)
{
    initialize();
    const uint32_t waits = queue(Yx_TASK_SEND_NEW_ISP_SERVER, YxIntArrayMap());
    settle();
    EXPECT_EQ(stateOf(waits), Yx_TASK_STATE_IN_PROGRESS);
    ui([&] { context->transport()->provisioning.sendResult = yx::kFailed; });
    const uint32_t fails = queue(Yx_TASK_SEND_MARKETING_MAIL, YxString(u"x"));
    settle();
    EXPECT_EQ(stateOf(fails), 0);
    EXPECT_TRUE(completed(Yx_TASK_SEND_MARKETING_MAIL, Yx_TASK_STATE_FAILED));
    // No reply: the monitor times the wait out after 120 s.
    advance(119000);
    EXPECT_EQ(stateOf(waits), Yx_TASK_STATE_IN_PROGRESS);
    advance(2000);
    EXPECT_TRUE(completed(Yx_TASK_SEND_NEW_ISP_SERVER, Yx_TASK_STATE_TIMED_OUT));
}

TEST_F(TaskSwitch, TriggersListenOrFail)
{
    initialize();
    const uint32_t listens = queue(Yx_TASK_ENABLE_TRIGGERS);
    settle();
    EXPECT_EQ(stateOf(listens), Yx_TASK_STATE_IN_PROGRESS);
    EXPECT_TRUE(hasCall("listenForTriggers(1)"));
    ui([&] { context->connection()->triggersResult = yx::kFailed; });
    queue(Yx_TASK_DISABLE_TRIGGERS);
    settle();
    EXPECT_TRUE(hasCall("listenForTriggers(0)"));
    EXPECT_TRUE(completed(Yx_TASK_DISABLE_TRIGGERS, Yx_TASK_STATE_FAILED));
}

TEST_F(TaskSwitch, ProfileUpdateRecordsWhetherItIsPendingInTheConfigurationFile)
{
    ui([&] {
        context->storeAnswers[0] = StoreAnswer::kFile;
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->addClientObserver(&observer);
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
    });
    // Without a device profile there is nothing to send; the task fails before any reply.
    queue(Yx_TASK_SEND_PROFILE_UPDATE);
    settle();
    EXPECT_TRUE(completed(Yx_TASK_SEND_PROFILE_UPDATE, Yx_TASK_STATE_FAILED));
    EXPECT_FALSE(hasCall("sendUpdateProfile"));

    ui([&] {
        context->getConfig()->setValue(Yx_CFG_DEV_PROF, YxIntArrayMap());
        context->getConfig()->commit();
    });
    const uint32_t sent = queue(Yx_TASK_SEND_PROFILE_UPDATE);
    settle();
    EXPECT_TRUE(hasCall("sendUpdateProfile"));
    finish(sent, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(storedConfig(Yx_CFG_GLB_PROF_PEND), R"({"t": "bool", "v": false})");

    const uint32_t lost = queue(Yx_TASK_SEND_PROFILE_UPDATE);
    settle();
    finish(lost, Yx_TASK_STATE_TIMED_OUT);
    EXPECT_EQ(storedConfig(Yx_CFG_GLB_PROF_PEND), R"({"t": "bool", "v": true})");
}

TEST_F(TaskSwitch, RemoveAllAccountsRerunsEvery250MsUntilFinished)
{
    initialize();
    ui([&] { context->removeAllResults = {YxClientContext::kNotFinished, YxClientContext::kNotFinished, yx::kOk}; });
    queue(Yx_TASK_ACCOUNT_REMOVE_ALL);
    settle();
    EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "execRemoveAllAccounts"), 1);
    advance(1000);
    EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "execRemoveAllAccounts"), 3);
    EXPECT_EQ(delaysOf(Yx_TASK_ACCOUNT_REMOVE_ALL), (std::vector<uint32_t>{0, 250, 250}));
    EXPECT_TRUE(completed(Yx_TASK_ACCOUNT_REMOVE_ALL, Yx_TASK_STATE_COMPLETED));
    EXPECT_EQ(liveTasks(Yx_TASK_ACCOUNT_REMOVE_ALL), 0);
}

TEST_F(TaskSwitch, SocketCheckRerunsWhileTheSocketHasTimeLeft)
{
    initialize();
    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        context->connection()->socketInactivityLeft = 5000;
    });
    queue(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK);
    settle();
    ui([&] { context->connection()->socketInactivityLeft = 0; });
    advance(5000);
    EXPECT_EQ(delaysOf(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK), (std::vector<uint32_t>{0, 5000}));
    EXPECT_EQ(liveTasks(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK), 0);
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(TaskSwitch, AsyncServerRestartsAndRetriesEvery3Seconds)
{
    ui([&] {
        context->withAsyncServer = true;
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->addClientObserver(&observer);
        context->asyncServer->startResults = {yx::kFailed};
        context->calls.clear();
    });
    queue(Yx_TASK_START_ASYNC_SERVER);
    settle();
    advance(3000);
    EXPECT_EQ(context->calls,
              (Calls{"asyncServer.stop", "asyncServer.start", "asyncServer.stop", "asyncServer.start"}));
    EXPECT_TRUE(completed(Yx_TASK_START_ASYNC_SERVER, Yx_TASK_STATE_COMPLETED));
}

TEST_F(TaskSwitch, AsyncServerTaskFailsWithoutAServer)
{
    initialize();
    queue(Yx_TASK_START_ASYNC_SERVER);
    settle();
    EXPECT_TRUE(completed(Yx_TASK_START_ASYNC_SERVER, Yx_TASK_STATE_FAILED));
}

// A task that runs again but whose run cannot be armed ends as failed: left live and unarmed
// it would never run, and the checks that queue one only when none is live would queue none.
TEST_F(TaskSwitch, ATaskWhoseNextRunCannotBeArmedEnds)
{
    struct Row {
        const char* why;
        uint32_t type;
        std::function<void(TestContext&)> setUp;
        bool notified;
    };
    const Row rows[] = {
        {"socket check", Yx_TASK_NET_SOCKET_TIMEOUT_CHECK,
         [](TestContext& c) {
             c.connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
             c.connection()->socketInactivityLeft = 5000;
         },
         false},
        {"pause check", Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK,
         [](TestContext& c) {
             YxIntArrayMap info;
             info.putInt(YxClientContext::kPauseReasonKey, Yx_PAUSE_REASON_USER);
             info.putInt(YxClientContext::kPauseIntervalKey, 2);
             info.put(YxClientContext::kPauseStartKey, YxDateTime::now(true));
             c.getConfig()->setValue(Yx_CFG_PAUSE_STATE_INFO, info);
         },
         false},
        {"accounts still being removed", Yx_TASK_ACCOUNT_REMOVE_ALL,
         [](TestContext& c) { c.removeAllResults = {YxClientContext::kNotFinished}; }, true},
        {"async server that does not start", Yx_TASK_START_ASYNC_SERVER,
         [](TestContext& c) { c.asyncServer->startResults = {yx::kFailed}; }, true},
        {"storage still full", Yx_TASK_STORAGE_FREE_MONITOR,
         [](TestContext& c) { c.storage = YxClientContext::kDiskFull; }, true},
    };
    ui([&] {
        context->withAsyncServer = true;
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->addClientObserver(&observer);
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        unpause();
        ui([&] {
            row.setUp(*context);
            observer.events.clear();
        });
        queue(row.type);
        ui([&] { context->timer.failScheduling = true; });
        settle();
        ui([&] { context->timer.failScheduling = false; });
        EXPECT_EQ(liveTasks(row.type), 0);
        EXPECT_EQ(completed(row.type, Yx_TASK_STATE_FAILED), row.notified);
    }
}

// A context whose platform set up the IPC servers and dispatcher.
struct IPCContext : TestContext {
    struct Servers : YxIPCServerManagerInterface {
        explicit Servers(Calls& c) : calls(c) {}
        YxResult startServers(const YxString& host, int16_t port, const YxString& text) override
        {
            calls.push_back("startServers(" + narrow(host) + "," + std::to_string(port) + "," +
                            (text.isNull() ? "null" : narrow(text)) + ")");
            return yx::kOk;
        }
        Calls& calls;
    };
    struct Dispatcher : YxIPCDispatcherInterface {
        explicit Dispatcher(Calls& c) : calls(c) {}
        void dispatchQueuedPackets() override { calls.push_back("dispatchQueuedPackets"); }
        Calls& calls;
    };
    void initPlatformIPCInterfaces() override
    {
        TestContext::initPlatformIPCInterfaces();
        setIPCInterfaces(&servers, &dispatcher);
    }
    Servers servers{calls};
    Dispatcher dispatcher{calls};
};

// The servers start on the configured host with the port and text the request names, what
// else it holds read as absent; the queued packets go out under the lock.
TEST_F(TaskSwitch, IPCKindsReachTheServersAndTheDispatcher)
{
    const auto list = [](std::initializer_list<YxObject> items) {
        YxObjectList l;
        for (const YxObject& item : items)
            l.add(item);
        return YxObject(l);
    };
    struct Row {
        const char* why;
        YxObject request;
        const char* started;
    };
    const Row rows[] = {
        {"port and text", list({YxShort(4002), YxString(u"svc")}), "startServers(127.0.0.1,4002,svc)"},
        {"no request", YxObject(), "startServers(127.0.0.1,0,null)"},
        {"port only", list({YxShort(7)}), "startServers(127.0.0.1,7,null)"},
        {"elements of other types", list({YxInteger(5), YxShort(3)}), "startServers(127.0.0.1,0,null)"},
        {"not a list", YxString(u"svc"), "startServers(127.0.0.1,0,null)"},
    };
    ui([&] {
        context = std::make_unique<IPCContext>();
        ASSERT_EQ(context->initialize(), yx::kOk);
        context->addClientObserver(&observer);
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ui([&] {
            context->calls.clear();
            observer.events.clear();
        });
        queue(Yx_TASK_START_ASYNC_SERVER, row.request);
        settle();
        EXPECT_EQ(context->calls, Calls{row.started});
        // Without an async server the task fails once the servers were asked.
        EXPECT_TRUE(completed(Yx_TASK_START_ASYNC_SERVER, Yx_TASK_STATE_FAILED));
    }
    ui([&] { context->calls.clear(); });
    queue(Yx_TASK_PROCESS_QUEUED_IPC_PACKETS);
    settle();
    EXPECT_EQ(context->calls, Calls{"dispatchQueuedPackets"});
    EXPECT_TRUE(completed(Yx_TASK_PROCESS_QUEUED_IPC_PACKETS, Yx_TASK_STATE_COMPLETED));
}

// A monitor that names no task would otherwise stay for ever.
TEST_F(TaskSwitch, AMonitorOfNoTaskEndsQuietly)
{
    initialize();
    for (const YxObject& request : {YxObject(), YxObject(YxInteger(0)), YxObject(YxInteger(4711))}) {
        queue(Yx_TASK_TYPE_TIMEOUT_MONITOR, request);
        settle();
        EXPECT_EQ(liveTasks(Yx_TASK_TYPE_TIMEOUT_MONITOR), 0);
    }
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(TaskSwitch, TypesThatRequireTheConnection)
{
    struct Row {
        uint32_t type;
        int32_t method;
        uint32_t hostId;
        bool required;
    };
    const Row rows[] = {
        {14, 0, 0, true},  {15, 0, 0, true},  {18, 0, 0, true},   {26, 0, 0, true},  {28, 0, 0, true},
        {35, 0, 0, true},  {1, 0, 0, false},  {16, 0, 0, false},  {34, 0, 0, false}, {310, 0, 0, false},
        {310, 1, 0, true}, {310, 2, 0, true}, {310, 2, 7, false}, {310, 1, 7, true},
    };
    for (const Row& row : rows) {
        context->validationMethod = row.method;
        context->localHostId = row.hostId;
        EXPECT_EQ(context->taskTypeRequiresConnection(row.type), row.required)
            << row.type << " method " << row.method << " host " << row.hostId;
    }
}

}  // namespace
}  // namespace yx::test
