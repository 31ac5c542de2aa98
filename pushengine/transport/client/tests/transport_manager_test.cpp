// The transport manager on a live link to the test relay: the relay's refusals of what an
// account sent, the payloads and STATUS packets the relay injects for accounts that exist or
// not, are paused or have no service, and the keep-alive bookkeeping the traffic drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "relay_fixture.h"
#include "yx/base/scalars.h"
#include "yx/transport/multiplexer.h"

namespace yx::test {
namespace {

constexpr uint8_t kAccountInstance = 5;
constexpr uint8_t kNoAccountInstance = 9;

// A service of an account, its own content handler, recording what reached it.
struct RecordingService : YxClientAccountService, YxTransportContentHandler {
    bool isInitialized() override { return initialized; }
    bool isPreparingForPause() override { return preparing; }
    YxTransportContentHandler* getContentHandler() override { return withHandler ? this : nullptr; }
    YxResult dataReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t command, YxInputStream*) override
    {
        return took("data", command);
    }
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t command, YxInputStream*) override
    {
        return took("request", command);
    }
    YxResult responseReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t command,
                              YxInputStream*) override
    {
        return took("response", command);
    }
    YxResult took(const char* style, uint16_t command)
    {
        got.push_back(call(style, command));
        return answer;
    }
    bool initialized = true;
    bool preparing = false;
    bool withHandler = true;
    YxResult answer = yx::kOk;
    std::vector<std::string> got;
};

class TransportManager : public RelayTest {
protected:
    TransportManager() : RelayTest(true) {}

    void SetUp() override
    {
        RelayTest::SetUp();
        ui([&] {
            account = context->addAccount(kAccountInstance);
            account->status = YxClientAccount::kStatusActive;
        });
        ASSERT_NO_FATAL_FAILURE(bringLinkUp());
        ui([&] { context->calls.clear(); });
    }

    YxClientTransportManagerImpl& transport() { return *ctx().transport(); }
    YxTransportMultiplexer& mux() { return *transport().getMultiplexer(); }

    // What the engine's address is for an instance, as the relay's control protocol writes it.
    nlohmann::json engineAddress(uint8_t instance)
    {
        YxTransportAddress local;
        ui([&] { local = *transport().getTransportSettings()->getLocalAddress(); });
        return relayAddress(local.getNOCId(), local.getHostId(), instance);
    }

    // Sends DATA from the instance asking for an acknowledgement, which the relay refuses with
    // the reason, and waits until the engine has taken the refusal in.
    void sendRefused(uint8_t instance, int reason, YxTransportDeliveryObserver* deliveryObserver = nullptr,
                     uint32_t taskId = 0)
    {
        ASSERT_TRUE(relay.require({{"op", "switch"}, {"ack", "nack"}, {"reason", reason}}).has_value());
        send(instance, deliveryObserver ? deliveryObserver : transport().getDeliveryObserver(), taskId);
    }
    void send(uint8_t instance, YxTransportDeliveryObserver* deliveryObserver, uint32_t taskId)
    {
        const std::size_t since = relay.eventCount();
        ui([&] {
            void* token = reinterpret_cast<void*>(uintptr_t{taskId});
            ASSERT_EQ(mux().sendData(instance, &kRelayAddress, 256, 1, nullptr, deliveryObserver, token, false, true, 1,
                                     false, false, nullptr),
                      yx::kOk);
        });
        waitFor({{"dir", "out"}, {"kind", "nack"}}, since);
        waitUntil([&] {
            bool pending = true;
            ui([&] { pending = mux().hasPendingData(); });
            return !pending;
        });
    }

    // Injects a unit, then a ping, and returns the engine's units up to the ping's reply.
    nlohmann::json inject(const char* op, nlohmann::json fields)
    {
        const std::size_t since = relay.eventCount();
        fields["op"] = op;
        EXPECT_TRUE(relay.require(fields).has_value());
        const std::optional<uint16_t> ping = relay.sendPing({{"to", fields["to"]}});
        EXPECT_TRUE(ping.has_value());
        waitFor({{"dir", "in"}, {"kind", "ping"}, {"packet_id", *ping}}, since);
        nlohmann::json answers = nlohmann::json::array();
        for (const nlohmann::json& e : relay.events(since))
            if (e["dir"] == "in" && e["kind"] != "ping")
                answers.push_back(e);
        return answers;
    }

    // Keep-alives every 33 s, each waited for 60 s; the check planned before goes. The period
    // is set first: traffic still coming in from the link's start plans the check again while
    // the cancellation runs, and then on the new period.
    void keepalivesEvery30s()
    {
        ui([&] {
            manager().getConnectionSettings()->setShouldSendKeepAlive(true);
            manager().setInitKeepaliveSendTime(30000);
            transport().updateLinkKeepAliveTimeout();
            EXPECT_EQ(mux().getKeepaliveTimeout(), 60000u);
        });
        cancelAll(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK);
        ui([&] { manager().rescheduleSocketTimeoutCheck(); });
    }

    // Whether the relay logged an event with these fields since the index.
    bool seen(const nlohmann::json& match, std::size_t since)
    {
        for (const nlohmann::json& e : relay.events(since)) {
            bool all = true;
            for (const auto& [key, value] : match.items())
                all = all && e.contains(key) && e[key] == value;
            if (all)
                return true;
        }
        return false;
    }
    void waitFor(const nlohmann::json& match, std::size_t since)
    {
        waitUntil([&] { return seen(match, since); });
        EXPECT_TRUE(seen(match, since)) << match.dump() << " in " << relay.events(since).dump();
    }

    // The calls the account received, in order.
    std::vector<std::string> accountCalls()
    {
        static const std::set<std::string> names = {
            "setAccountConnectionUp",        "cancelUploads", "updateCompletePeerAddress", "setAccountStatus",
            "setAllowSelfSignedCertificate", "login",         "setDataPendingOnConnector"};
        std::vector<std::string> found;
        ui([&] {
            for (const std::string& c : context->calls)
                if (names.count(c.substr(0, c.find('('))))
                    found.push_back(c);
        });
        return found;
    }

    FakeAccount* account = nullptr;
};

// The one NACK reason and packet id in the engine's answers, or the ACK ("ack"), or "none".
std::string answerOf(const nlohmann::json& answers)
{
    std::string found = "none";
    for (const nlohmann::json& e : answers) {
        if (e["kind"] == "nack")
            found = "nack " + std::to_string(e["entries"][0]["reason"].get<int>());
        else if (e["kind"] == "ack")
            found = "ack";
    }
    return found;
}

TEST_F(TransportManager, TheRelaysRefusalsActOnTheAccountThatSent)
{
    const auto down = [](int reason, bool timeOut) {
        return "setAccountConnectionUp(0," + std::to_string(timeOut) + "," + std::to_string(reason) + ")";
    };
    const std::vector<std::string> relogin = {down(240, true), "cancelUploads(5)", "updateCompletePeerAddress(0)"};
    const auto with = [](std::vector<std::string> calls, const std::string& last) {
        calls.push_back(last);
        return calls;
    };
    const struct {
        int reason;
        uint8_t status;
        std::vector<std::string> calls;
    } rows[] = {
        {25, YxClientAccount::kStatusActive, with(relogin, "setAccountStatus(4,0)")},
        {71, YxClientAccount::kStatusActive, with(relogin, "login(1)")},
        {25, 1, with(relogin, "setAccountStatus(4,0)")},
        {16, YxClientAccount::kStatusActive, {down(16, false)}},
        {48, YxClientAccount::kStatusActive, {down(48, false)}},
        {49, YxClientAccount::kStatusActive, {down(49, false)}},
        {50, YxClientAccount::kStatusActive, {down(50, false)}},
        {68, YxClientAccount::kStatusActive, {down(68, true)}},
        {18, YxClientAccount::kStatusActive, {down(18, true)}},
        {19, YxClientAccount::kStatusActive, {down(19, true)}},
        {23, YxClientAccount::kStatusActive, {down(23, true)}},
        {66, YxClientAccount::kStatusActive, {down(66, true)}},
        // Not active: only a relogin or a removal changes anything.
        {16, 1, {}},
        {18, 4, {}},
        // Any other reason is only logged.
        {33, YxClientAccount::kStatusActive, {}},
        {255, YxClientAccount::kStatusActive, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("reason " + std::to_string(row.reason) + " status " + std::to_string(row.status));
        ui([&] {
            account->status = row.status;
            account->setEndpointAddress(YxTransportAddress(0x77, 9, 42));
            context->calls.clear();
        });
        sendRefused(kAccountInstance, row.reason);
        EXPECT_EQ(accountCalls(), row.calls);
    }
    // The relogin kept the connector's NOC and host and reset the instance.
    ui([&] {
        EXPECT_EQ(account->endpointAddress.getNOCId(), 0x77u);
        EXPECT_EQ(account->endpointAddress.getHostId(), 9u);
    });
    // A refusal for an instance no account holds concerns no account.
    ui([&] { context->calls.clear(); });
    sendRefused(kNoAccountInstance, 25);
    EXPECT_TRUE(accountCalls().empty());
    EXPECT_EQ(liveTasks(Yx_TASK_DEFERRED_ACCOUNT_REMOVE), 0);
}

TEST_F(TransportManager, AnUnknownEndpointTwiceStartsOneRemoval)
{
    ui([&] { account->deferredRemoval = true; });
    sendRefused(kAccountInstance, 26);
    sendRefused(kAccountInstance, 26);
    EXPECT_EQ(liveTasks(Yx_TASK_DEFERRED_ACCOUNT_REMOVE), 1);
    EXPECT_EQ(delaysOf(Yx_TASK_DEFERRED_ACCOUNT_REMOVE), std::vector<uint32_t>{2000});
    ui([&] {
        const YxClientTask* removal = context->getTaskByType(Yx_TASK_DEFERRED_ACCOUNT_REMOVE, Yx_TASK_STATE_NONE);
        ASSERT_NE(removal, nullptr);
        EXPECT_TRUE(removal->requestData.equals(YxShort(kAccountInstance)));
    });
    cancelAll(Yx_TASK_DEFERRED_ACCOUNT_REMOVE);
    // One not marked for a deferred removal goes at once; an inactive account goes too.
    ui([&] {
        account->deferredRemoval = false;
        account->status = 1;
    });
    sendRefused(kAccountInstance, 26);
    EXPECT_EQ(delaysOf(Yx_TASK_DEFERRED_ACCOUNT_REMOVE), (std::vector<uint32_t>{2000, 0}));
    // The deferred removal's run marks the account and starts its removal.
    EXPECT_EQ(accountCalls(), (std::vector<std::string>{call("setAccountStatus", 5, 0)}));
}

// What the account has for a payload's content.
enum class Service { kNone, kReady, kFailing, kPreparingForPause, kWithoutHandler, kNotInitialised };

TEST_F(TransportManager, PayloadsGoToTheServiceOfTheirContentOrAreRefused)
{
    RecordingService service;
    const std::vector<std::string> pendingOff = {"setDataPendingOnConnector(0)"};
    const std::vector<std::string> pendingOn = {"setDataPendingOnConnector(1)"};
    constexpr int kAck = 1, kRequest = 0x10;
    const struct {
        const char* name;
        uint8_t instance;
        int content;
        int command;
        int flags;
        int pauseState;
        bool acceptsRequests;
        Service has;
        std::string answer;
        std::vector<std::string> got;
        std::vector<std::string> calls;
    } rows[] = {
        {"no account", kNoAccountInstance, 256, 1, kAck, 0, true, Service::kReady, "nack 18", {}, {}},
        {"to its service", kAccountInstance, 256, 7, kAck, 0, true, Service::kReady, "none", {"data(7)"}, pendingOff},
        {"a request to its service",
         kAccountInstance,
         256,
         7,
         kRequest,
         0,
         true,
         Service::kReady,
         "none",
         {"request(7)"},
         pendingOff},
        {"the handler fails",
         kAccountInstance,
         256,
         7,
         kAck,
         0,
         true,
         Service::kFailing,
         "nack 255",
         {"data(7)"},
         pendingOff},
        {"paused", kAccountInstance, 256, 7, kAck, 2, true, Service::kReady, "nack 16", {}, pendingOn},
        {"pausing", kAccountInstance, 256, 7, kAck, 1, true, Service::kNone, "nack 16", {}, pendingOn},
        {"paused, its service still preparing",
         kAccountInstance,
         256,
         7,
         kAck,
         2,
         true,
         Service::kPreparingForPause,
         "none",
         {"data(7)"},
         pendingOff},
        {"a request it does not accept",
         kAccountInstance,
         256,
         7,
         kRequest,
         0,
         false,
         Service::kReady,
         "nack 16",
         {},
         pendingOn},
        {"no service", kAccountInstance, 256, 7, kAck, 0, true, Service::kNone, "nack 24", {}, {}},
        {"data waiting, no service", kAccountInstance, 13, 3, kAck, 0, true, Service::kNone, "ack", {}, pendingOn},
        {"other notification, no service", kAccountInstance, 13, 4, kAck, 0, true, Service::kNone, "nack 24", {}, {}},
        {"a service without handler",
         kAccountInstance,
         256,
         7,
         kAck,
         0,
         true,
         Service::kWithoutHandler,
         "nack 24",
         {},
         {}},
        {"the highest content and command ids",
         kAccountInstance,
         0xFFFF,
         0xFFFF,
         kAck,
         0,
         true,
         Service::kNone,
         "nack 24",
         {},
         {}},
        {"the highest instance, no account", 0xFF, 256, 7, kAck, 0, true, Service::kReady, "nack 18", {}, {}},
        {"a service not initialised",
         kAccountInstance,
         256,
         7,
         kAck,
         0,
         true,
         Service::kNotInitialised,
         "nack 24",
         {},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            account->pauseState = row.pauseState;
            account->acceptingRequests = row.acceptsRequests;
            account->services.clear();
            if (row.has != Service::kNone)
                account->services[static_cast<uint16_t>(row.content)] = &service;
            service.initialized = row.has != Service::kNotInitialised;
            service.withHandler = row.has != Service::kWithoutHandler;
            service.preparing = row.has == Service::kPreparingForPause;
            service.answer = row.has == Service::kFailing ? yx::kFailed : yx::kOk;
            service.got.clear();
            context->calls.clear();
        });
        const nlohmann::json answers = inject("data", {{"content", row.content},
                                                       {"command", row.command},
                                                       {"flags", row.flags},
                                                       {"record", {{"t", "int"}, {"v", 1}}},
                                                       {"to", engineAddress(row.instance)}});
        EXPECT_EQ(answerOf(answers), row.answer) << answers.dump();
        ui([&] { EXPECT_EQ(service.got, row.got); });
        EXPECT_EQ(accountCalls(), row.calls);
    }
    ui([&] { account->services.clear(); });
    EXPECT_TRUE(relay.violations().empty()) << relay.violations().dump();
}

TEST_F(TransportManager, AStatusStartsTheAccountsTaskAndAnswersItsPause)
{
    const struct {
        const char* name;
        uint8_t instance;
        int flags;
        int pauseState;
        std::vector<std::string> ran;
        std::vector<std::string> calls;
    } rows[] = {
        {"data available", kAccountInstance, 0x10, 0, {"307 true"}, {"setDataPendingOnConnector(0)"}},
        {"nothing available", kAccountInstance, 0, 0, {"307 false"}, {"setDataPendingOnConnector(0)"}},
        {"paused keeps the connector's flag", kAccountInstance, 0x10, 2, {"307 true"}, {}},
        // No account holds the instance: no one is told.
        {"no account", kNoAccountInstance, 0x10, 0, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            account->pauseState = row.pauseState;
            account->ranTasks.clear();
            context->calls.clear();
        });
        inject("status", {{"flags", row.flags}, {"to", engineAddress(row.instance)}});
        settle();
        std::vector<std::string> ran;
        ui([&] {
            for (const auto& [type, request] : account->ranTasks)
                if (type == YxClientTransportManagerImpl::kTaskStatusReceived)
                    ran.push_back(std::to_string(type) + (YxBoolean(request).getValue() ? " true" : " false"));
        });
        EXPECT_EQ(ran, row.ran);
        EXPECT_EQ(accountCalls(), row.calls);
    }
    // Asked for its status, the engine tells the account's pause.
    for (int pauseState : {0, 1, 2}) {
        SCOPED_TRACE(pauseState);
        ui([&] { account->pauseState = pauseState; });
        const nlohmann::json answers = inject("status", {{"flags", 0x04}, {"to", engineAddress(kAccountInstance)}});
        ASSERT_EQ(answers.size(), 1u) << answers.dump();
        EXPECT_EQ(answers[0]["kind"], "status");
        EXPECT_EQ((answers[0]["flags"].get<int>() & 0x20) != 0, pauseState != 0) << answers.dump();
        EXPECT_NE(answers[0]["flags"].get<int>() & 0x10, 0) << "data is always said to be available";
    }
    // For an instance without account it is the client's own pause (which ends the link).
    for (bool paused : {false, true}) {
        ui([&] {
            context->setPaused(paused, 3, -1);
            EXPECT_EQ(transport().isPaused(kNoAccountInstance, &kRelayAddress), paused);
        });
    }
}

TEST_F(TransportManager, AnyPacketFromTheRelayCountsAsAnAnsweredKeepalive)
{
    for (const char* op : {"ping", "data"}) {
        SCOPED_TRACE(op);
        queue(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, YxObject(), 60000);
        ASSERT_EQ(liveTasks(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK), 1);
        nlohmann::json fields = {{"to", engineAddress(kAccountInstance)}};
        if (std::string(op) == "data")
            fields.update({{"content", 13}, {"command", 3}});
        inject(op, fields);
        EXPECT_EQ(liveTasks(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK), 0);
        EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    }
}

TEST_F(TransportManager, AnUnansweredKeepaliveEndsTheLinkWithReasonSeven)
{
    ASSERT_TRUE(relay.require({{"op", "switch"}, {"keepalives", "ignore"}}).has_value());
    keepalivesEvery30s();
    observer.events.clear();
    const std::size_t since = relay.eventCount();
    advance(40000);
    waitFor({{"dir", "in"}, {"kind", "keepalive"}}, since);
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    advance(61000);
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    const std::vector<std::string> events = connectionEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "connection(6,7)");
}

TEST_F(TransportManager, AnAnsweredKeepaliveKeepsTheLink)
{
    keepalivesEvery30s();
    const std::size_t since = relay.eventCount();
    advance(40000);
    waitFor({{"dir", "out"}, {"kind", "keepalive"}}, since);
    settle();
    EXPECT_EQ(liveTasks(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK), 0);
    uint32_t period = 0;
    ui([&] { period = manager().getKeepalivePeriod(); });
    EXPECT_EQ(period, 33000u + 120000u) << "the answer lets the period grow a step";
    advance(61000);
    settle();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
}

}  // namespace
}  // namespace yx::test
