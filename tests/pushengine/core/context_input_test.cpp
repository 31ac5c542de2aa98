// The client context on a relay link: input from the test relay becomes transport-input
// tasks that the context runs, the transport's time-out check follows the unacknowledged
// packets, and the directory ping completes on the relay's answer or fails by its monitor.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "relay_link.h"

using namespace yx::test;

namespace {

const YxIntArrayMap& sampleRecord()
{
    static const YxIntArrayMap record = [] {
        YxIntArrayMap r;
        r.putInt(1, 42);
        return r;
    }();
    return record;
}

// Tells the context of every arrival, as the transport's socket layer does.
struct ContextPump : YxAsyncSocketListener {
    void bindCompleted(YxAsyncSocket*, YxResult) override {}
    void connectCompleted(YxAsyncSocket*, YxResult) override {}
    void dataReceived(YxAsyncSocket*, YxResult r, const unsigned char*, uint32_t) override
    {
        if (yx::succeeded(r) && context) {
            results.push_back(YxClientContext::networkCallback(context, false));
            ++arrivals;
        }
    }
    void dataSent(YxAsyncSocket*, YxResult) override {}
    void closeIssued(YxAsyncSocket*, YxResult) override {}
    void closeCompleted(YxAsyncSocket*, YxResult) override {}
    void listenCompleted(YxAsyncSocket*, YxResult) override {}
    void acceptCompleted(YxAsyncSocket*, YxResult, YxAsyncSocket*) override {}

    YxClientContext* context = nullptr;
    int arrivals = 0;
    std::vector<YxResult> results;
};

class ContextInput : public RelayLink {
public:
    void SetUp() override
    {
        RelayLink::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            context = std::make_unique<TestContext>();
            ASSERT_EQ(context->initialize(), yx::kOk);
            context->setPaused(false, 0, 0);
            context->addClientObserver(&clientObserver);
            context->transport()->mux = mux.get();
            context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
            context->calls.clear();
            pump.mux = nullptr;  // the context reads the input now
            contextPump.context = context.get();
            // The synchronizer passes every event on to the listener it found on the socket.
            sync->setSocket(nullptr);
            socket->setAsyncSocketListener(&contextPump);
            sync->setSocket(socket.get());
            mux->allowUnencryptedContent(256, -1);
        });
        shareEndpoint({}, Bytes());
    }
    void TearDown() override
    {
        ui([&] {
            contextPump.context = nullptr;
            context.reset();
        });
        RelayLink::TearDown();
    }
    // Runs what the context's timer has due.
    void settle() { advance(200); }
    int arrivals()
    {
        int n = 0;
        ui([&] { n = contextPump.arrivals; });
        return n;
    }
    int liveTasks(uint32_t type)
    {
        int n = 0;
        ui([&] { n = liveTasksOf(*context, type); });
        return n;
    }
    // What the observers heard, but of the time-out monitors.
    std::vector<std::string> clientEvents()
    {
        std::vector<std::string> events;
        const std::string monitor = "completion(" + std::to_string(Yx_TASK_TYPE_TIMEOUT_MONITOR) + ",";
        ui([&] {
            for (const std::string& e : clientObserver.events)
                if (e.rfind(monitor, 0) != 0)
                    events.push_back(e);
        });
        return events;
    }
    std::vector<uint32_t> delaysOf(uint32_t type)
    {
        std::vector<uint32_t> delays;
        ui([&] { delays = yx::test::delaysOf(*context, type); });
        return delays;
    }
    nlohmann::json engineAddress() const { return relayAddress(kDevice); }
    bool sendRecord()
    {
        return relay
            .sendData({{"content", 256},
                       {"command", 2},
                       {"object", hexOf(TypedObject(sampleRecord()).bytes())},
                       {"to", engineAddress()}})
            .has_value();
    }

    std::unique_ptr<TestContext> context;
    ContextPump contextPump;
    RecordingClientObserver clientObserver;
};

TEST_F(ContextInput, ArrivalsQueueOneInputTaskThatReadsUntilNothingIsLeft)
{
    ASSERT_TRUE(sendRecord());
    ASSERT_TRUE(relay.sendPing({{"to", engineAddress()}}));
    ASSERT_TRUE(sendRecord());
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 1; }));
    ASSERT_TRUE(relay.wait({{"kind", "data"}, {"dir", "out"}}));
    host.RunUntilIdle();
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 1);
    ui([&] {
        // More data only marks the live task.
        EXPECT_EQ(YxClientContext::networkCallback(context.get(), true), yx::kOk);
        const YxClientTask* input = context->getTaskByType(Yx_TASK_PROCESS_TRANSPORT_INPUT, Yx_TASK_STATE_NONE);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(toJson(input->requestData), R"({"t": "bool", "v": true})");
        EXPECT_TRUE(handler.deliveries.empty());
    });
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 1);
    settle();
    ASSERT_TRUE(deliveredCount(2));
    EXPECT_TRUE(relay.wait({{"kind", "ping"}, {"dir", "in"}}));
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 0);
    EXPECT_TRUE(clientEvents().empty()) << "the input task ends without telling the observers";
    ui([&] {
        for (YxResult r : contextPump.results)
            EXPECT_EQ(r, yx::kOk);
    });
}

// An input task whose next run cannot be armed ends: left live and unarmed, it would take
// every later arrival as its own and never read it.
TEST_F(ContextInput, AnInputTaskThatCannotRunAgainLeavesLaterInputToANewOne)
{
    ASSERT_TRUE(sendRecord());
    ASSERT_TRUE(sendRecord());
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 1; }));
    ui([&] { context->timer.failScheduling = true; });
    settle();
    ui([&] { context->timer.failScheduling = false; });
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 0);
    // The next arrival queues a task that reads what is left.
    ASSERT_TRUE(relay.sendPing({{"to", engineAddress()}}));
    ASSERT_TRUE(relay.wait({{"kind", "ping"}, {"dir", "out"}}));
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 2; }));
    settle();
    EXPECT_TRUE(deliveredCount(2));
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 0);
}

TEST_F(ContextInput, ACorruptedUnitEndsTheTaskWithTheInputReset)
{
    relay.require({{"op", "corrupt"}, {"offset", 0}});
    ASSERT_TRUE(sendRecord());
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 1; }));
    settle();
    EXPECT_EQ(liveTasks(Yx_TASK_PROCESS_TRANSPORT_INPUT), 0);
    EXPECT_TRUE(clientEvents().empty());
    ui([&] {
        EXPECT_TRUE(handler.deliveries.empty());
        EXPECT_FALSE(mux->hasPendingData());
        EXPECT_EQ(context->calls, (Calls{"reducePlatformNetworkPower"}));
    });
}

TEST_F(ContextInput, TheTransportCheckRerunsWhileAcknowledgementsAreHeld)
{
    relay.require({{"op", "hold"}, {"dir", "out"}, {"count", 1}});
    ui([&] {
        EXPECT_EQ(
            mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
            yx::kOk);
        context->updateTransportInactivityTaskStateIfNeeded();
    });
    ASSERT_TRUE(relay.wait({{"kind", "data"}, {"dir", "in"}}));
    EXPECT_EQ(liveTasks(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK), 1);
    advance(45000);
    settle();
    advance(45000);
    EXPECT_EQ(liveTasks(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK), 1);
    EXPECT_EQ(delaysOf(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK), (std::vector<uint32_t>{45000, 45000, 45000}));
    relay.require({{"op", "release"}, {"dir", "out"}});
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 1; }));
    settle();
    settle();
    EXPECT_EQ(observed(), (std::vector<std::string>{"succeeded:1"}));
    EXPECT_EQ(liveTasks(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK), 0);
}

TEST_F(ContextInput, TheDirectoryPingCompletesOnTheReply)
{
    ui([&] { context->transport()->provisioning.directory = kRelay; });
    ui([&] { context->addLocalAsyncTask(Yx_TASK_PING_RELAY, YxBoolean(true), 0, false); });
    settle();
    ASSERT_TRUE(relay.wait({{"kind", "ping"}, {"dir", "in"}}));
    ASSERT_TRUE(waitFor([&] { return arrivals() >= 1; }));
    settle();
    settle();
    EXPECT_EQ(clientEvents(), (std::vector<std::string>{call("completion", Yx_TASK_PING_RELAY, 5)}));
    ui([&] { EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "reestablishConnection(7)"), 0); });
}

TEST_F(ContextInput, ADroppedDirectoryPingFailsByItsMonitorAndReconnects)
{
    ui([&] { context->transport()->provisioning.directory = kRelay; });
    relay.require({{"op", "drop"}, {"dir", "in"}, {"count", 1}});
    for (bool reconnect : {true, false}) {
        SCOPED_TRACE(reconnect);
        ui([&] {
            context->calls.clear();
            clientObserver.events.clear();
            context->addLocalAsyncTask(Yx_TASK_PING_RELAY, YxBoolean(reconnect), 0, false);
        });
        settle();
        advance(59000);
        EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 1);
        advance(1000);
        settle();
        EXPECT_EQ(liveTasks(Yx_TASK_PING_RELAY), 0);
        EXPECT_EQ(clientEvents(), (std::vector<std::string>{call("completion", Yx_TASK_PING_RELAY, 7)}));
        ui([&] {
            EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "reestablishConnection(7)"),
                      reconnect ? 1 : 0);
        });
        relay.require({{"op", "drop"}, {"dir", "in"}, {"count", 1}});
    }
    // Disconnected, the ping fails at once.
    ui([&] {
        context->connection()->connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
        clientObserver.events.clear();
        context->addLocalAsyncTask(Yx_TASK_PING_RELAY, YxBoolean(false), 0, false);
    });
    settle();
    settle();
    EXPECT_EQ(clientEvents(), (std::vector<std::string>{call("completion", Yx_TASK_PING_RELAY, 8)}));
}

// The link outlives the context here: the ping's record must not report to an observer the
// context deleted (ASan).
TEST_F(ContextInput, ALinkThatOutlivesTheContextReportsToNoDeletedObserver)
{
    ui([&] { context->transport()->provisioning.directory = kRelay; });
    relay.require({{"op", "drop"}, {"dir", "in"}, {"count", 1}});
    ui([&] { context->addLocalAsyncTask(Yx_TASK_PING_RELAY, YxBoolean(false), 0, false); });
    settle();
    ASSERT_TRUE(relay.wait({{"kind", "ping"}, {"dir", "in"}}));
    ui([&] {
        EXPECT_TRUE(mux->hasPendingData());
        context->uninitialize();
        EXPECT_FALSE(mux->hasPendingData());
    });
    advance(130000);
}

}  // namespace
