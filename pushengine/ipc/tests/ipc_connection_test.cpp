// Event filters, pending answers, masked passwords, and the servers' rows.
#include "ipc_fixture.h"
#include "log_lines.h"
#include "yx/base/object_list.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

TEST_F(IPCTest, FiltersBlockExactlyTheirSignatures)
{
    startServers();
    const int conn = connect(context->xml, "xml");
    struct Row {
        std::vector<std::string> filters;
        std::vector<std::string> blocked;
    };
    const Row rows[] = {
        {{"Event.DataChange/4/*/*/add"}, {}},
        {{"Event.DataChange/4/1/256/add"}, {"Event.DataChange/4/1/256"}},
        {{"Event.IMNewMessage/3/add"}, {"Event.IMNewMessage/3"}},
        {{"Event.Connect/*/add", "Event.Connect/2/remove"},
         {"Event.Connect/0", "Event.Connect/1", "Event.Connect/3", "Event.Connect/4", "Event.Connect/5",
          "Event.Connect/6"}},
        {{"nothing", "/add", "Event.Connect/1/add"}, {"Event.Connect/1"}},
    };
    for (const Row& row : rows) {
        ask(conn, "Event.ClearFilter", list());
        ask(conn, "Event.SetFilter", list({strings(row.filters)}));
        EXPECT_EQ(ask(conn, "Event.GetFilter", list())["data"], strings(row.blocked));
    }
    // Numbers among the texts are skipped; the texts still apply.
    ask(conn, "Event.ClearFilter", list());
    json mixed = strings({"Event.IMNewMessage/3/add"});
    mixed["v"].insert(mixed["v"].begin(), num("int", 5));
    EXPECT_EQ(resultOf(ask(conn, "Event.SetFilter", list({mixed}))), json({{"code", 0}, {"result", 0}}));
    EXPECT_EQ(ask(conn, "Event.GetFilter", list())["data"], strings({"Event.IMNewMessage/3"}));
    // FilterAll: every signature of the eight built-in filters (no accounts here, so the
    // per-account ones expand to nothing).
    ask(conn, "Event.ClearFilter", list());
    ask(conn, "Event.FilterAll", list());
    std::vector<std::string> all;
    for (int n = 0; n < 7; ++n)
        all.push_back("Event.Connect/" + std::to_string(n));
    for (int n = 0; n < 43; ++n)
        if (n != 21 && n != 28 && n != 29 && n != 30 && n != 32 && n != 34)
            all.push_back("Event.ClientNotification/" + std::to_string(n));
    EXPECT_EQ(ask(conn, "Event.GetFilter", list())["data"], strings(all));
    close(conn);
}

// A command name that memory refused reads null, and an event's signature is still made.
TEST(IPCEventSignature, AnEventWhoseNameMemoryRefusedHasNone)
{
    const YxDeviceIPCPacket nameless;
    for (int64_t n = 0; n < 4; ++n) {
        yx::testing::failAllocationsFrom(n);
        const YxString signature = YxDeviceIPCConnection::getEventSignature(nameless);
        yx::testing::allowAllocations();
        EXPECT_TRUE(signature.isNull() || signature.length() == 0) << n;
    }
}

TEST_F(IPCTest, AnEventReachesOnlyTheConnectionsThatDoNotBlockIt)
{
    startServers();
    const int blocking = connectHeld(context->xml, "xml");
    const int open = connectHeld(context->binary, "binary");
    ask(blocking, "Event.SetFilter", list({strings({"Event.IMNewMessage/3/add"})}));
    ui([&] {
        YxIntArrayMap data;
        data.putShort(0x107018, 3);
        YxDeviceIPCPacket event;
        event.put(0x10700A, YxString(u"Event.IMNewMessage"));
        event.putInt(0x10700B, 2);
        event.setPacketData(data);
        context->manager->broadcastPacket(event);
        event.put(0x10700A, YxString(u"Event.IMRosterUpdated"));
        context->manager->broadcastPacket(event);
    });
    EXPECT_TRUE(waitFor(open, {{"cmd", "Event.IMNewMessage"}}).is_object());
    EXPECT_TRUE(waitFor(blocking, {{"cmd", "Event.IMRosterUpdated"}}).is_object());
    EXPECT_FALSE(waitFor(blocking, {{"cmd", "Event.IMNewMessage"}}, 0, 200).is_object());
    close(blocking);
    close(open);
}

// An engine's event goes through the named server adapter to the connections; an adapter
// that is not there (or no server adapter) sends nothing.
TEST_F(IPCTest, TheDispatcherBroadcastsAnEventThroughTheNamedAdapter)
{
    startServers();
    const int open = connectHeld(context->binary, "binary");
    ui([&] {
        YxIntArrayMap data;
        data.putShort(0x107018, 3);
        EXPECT_FALSE(context->dispatcher->broadcastEvent(YxString(u"Nowhere"), u"IMNewMessage", data));
        EXPECT_TRUE(context->dispatcher->broadcastEvent(YxString(u"Event"), u"IMRosterUpdated", data));
    });
    EXPECT_TRUE(waitFor(open, {{"cmd", "Event.IMRosterUpdated"}}).is_object());
    EXPECT_FALSE(waitFor(open, {{"cmd", "Event.IMNewMessage"}}, 0, 200).is_object());
    close(open);
}

// A request answered "Queued" waits for its task: a second pending outcome keeps it waiting
// under the new task, the final one answers it once, with its id and token.
TEST_F(IPCTest, APendingRequestIsAnsweredOnceWhenItsTaskEnds)
{
    startServers();
    const int conn = connect(context->xml, "xml");
    const int since = client().order({{"op", "send"},
                                      {"conn", conn},
                                      {"cmd", "Test.Queue"},
                                      {"data", list({num("int", 7)})},
                                      {"id", 31},
                                      {"token", 32}})["sent"];
    EXPECT_FALSE(waitFor(conn, {}, since, 200).is_object()) << "nothing is sent while the task runs";
    ui([&] {
        const YxError again(0, 0x10003, YxString(u"again"), YxError(9, yx::kOk));
        context->manager->updatePendingResponsePacket(7, again, YxObject());
        context->manager->updatePendingResponsePacket(9, YxError::ok(), YxString(u"done"));
        context->manager->updatePendingResponsePacket(9, YxError::ok(), YxString(u"twice"));
    });
    const json answer = waitFor(conn, {{"cmd", "Test.Queue"}}, since);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["id"], 31);
    EXPECT_EQ(answer["token"], 32);
    EXPECT_EQ(answer["data"], str("done"));
    EXPECT_EQ(resultOf(answer), json({{"code", 0}, {"result", 0}}));
    EXPECT_EQ(client().order({{"op", "packets"}, {"conn", conn}, {"since", since}})["packets"].size(), 1u);
    // The values that stand for a full queue and a task not started answer at once.
    const json busy = ask(conn, "Test.Queue", list({num("int", 1)}));
    EXPECT_EQ(resultOf(busy), json({{"code", 100}, {"result", 0xC0030006}, {"desc", "the task queue is full"}}));
    const json notStarted = ask(conn, "Test.Queue", list({num("int", 2)}));
    EXPECT_EQ(resultOf(notStarted)["result"], 0xC0010007);
    // A client that went away loses its pending answer, which no other connection receives.
    const int gone = connect(context->binary, "binary");
    client().order({{"op", "send"}, {"conn", gone}, {"cmd", "Test.Queue"}, {"data", list({num("int", 11)})}});
    ASSERT_TRUE(ask(gone, "Event.GetFilter", list()).is_object()) << "the pending request was read";
    close(gone);
    const int before = client().order({{"op", "packets"}, {"conn", conn}})["packets"].size();
    ui([&] { context->manager->updatePendingResponsePacket(11, YxError::ok(), YxString(u"late")); });
    EXPECT_FALSE(waitFor(conn, {{"cmd", "Test.Queue"}}, before, 200).is_object());
    close(conn);
}

// An answer no peer could read in one frame, past either bound, goes out as Busy in its place
// (a pending one too), and the connection answers what comes next, in both framings.
TEST_F(IPCTest, AnAnswerPastOnePacketIsAnsweredBusyAndTheConnectionServesOn)
{
    startServers();
    YxObjectList manyValues;
    for (uint32_t i = 0; i < yx::ipc::kMaxPacketValues; ++i)
        manyValues.add(YxObject());
    const std::u16string manyBytes(yx::ipc::kMaxPacketBytes, u'x');
    const struct {
        const char* what;
        YxObject data;
    } answers[] = {{"values", manyValues}, {"bytes", YxString(manyBytes.c_str(), int32_t(manyBytes.size()))}};
    uint32_t task = 100;
    for (const auto& [server, framing] : {std::pair{context->binary, "binary"}, std::pair{context->xml, "xml"}}) {
        const int conn = connect(server, framing);
        for (const auto& answer : answers) {
            const int since = client().order(
                {{"op", "send"}, {"conn", conn}, {"cmd", "Test.Queue"}, {"data", list({num("int", ++task)})}})["sent"];
            ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object()) << "the pending request was read";
            ui([&] { context->manager->updatePendingResponsePacket(task, YxError::ok(), answer.data); });
            const json busy = waitFor(conn, {{"cmd", "Test.Queue"}}, since);
            ASSERT_TRUE(busy.is_object()) << framing << " " << answer.what;
            EXPECT_EQ(resultOf(busy), json({{"code", 100},
                                            {"result", 0xC0030006},
                                            {"desc", "the answer would not fit one packet: ask for less"}}))
                << framing << " " << answer.what;
            EXPECT_EQ(ask(conn, "Test.Pair", list({num("short", 1), str("next")}))["data"],
                      list({num("short", 1), str("next")}))
                << framing << " " << answer.what;
        }
        EXPECT_EQ(newViolations(), 0u) << framing;
        close(conn);
    }
}

TEST_F(IPCTest, ObserversSeePasswordsMaskedAndTheDispatcherTheRealOnes)
{
    startServers();
    const int observer = connect(context->observer, "binary");
    const int conn = connect(context->xml, "xml");
    const json account = intMap({{15, str("secret")},
                                 {0x10080F, str("secret")},
                                 {1, str("name")},
                                 {2, list({intMap({{0x101008, str("secret")}})})}});
    const json answer = ask(conn, "Provision.AddAccount", list({account}));
    EXPECT_EQ(answer["data"], list({account})) << "the handler got the real values";
    const json masked = intMap({{15, str("*****")},
                                {0x10080F, str("*****")},
                                {1, str("name")},
                                {2, list({intMap({{0x101008, str("*****")}})})}});
    const json observed = waitFor(observer, {{"cmd", "Event.PacketObserved"}});
    ASSERT_TRUE(observed.is_object());
    const json& packet = observed["data"]["v"][1]["v"];
    json data;
    for (const json& entry : packet["v"])
        if (entry["key"] == 0x10700E)
            data = entry["v"];
    EXPECT_EQ(data, list({masked}));
    // An observer's own requests are answered and never observed.
    const size_t before = client().order({{"op", "packets"}, {"conn", observer}})["packets"].size();
    EXPECT_TRUE(ask(observer, "Event.GetFilter", list()).is_object());
    ask(conn, "Event.ClearFilter", list());
    EXPECT_TRUE(waitFor(observer, {{"cmd", "Event.PacketObserved"}}, static_cast<int>(before) + 2).is_object());
    EXPECT_EQ(client().order({{"op", "packets"}, {"conn", observer}})["packets"].size(), before + 3);
    close(conn);
    close(observer);
}

// Every line the engine logs, at its finest level, shows "*****" where a request to add an
// account or change a password holds a password, in both framings; so does the observer.
TEST_F(IPCTest, NoLogLineHoldsAPassword)
{
    startServers();
    const int observer = connect(context->observer, "binary");
    LogLines* lines = nullptr;
    ui([&] { lines = new LogLines(YxLogger::getRootLogger()); });
    const json account = list({intMap({{15, str("secret1")}, {2, list({intMap({{0x10080F, str("secret2")}})})}})});
    // The test adapter answers an added account with what it was given: the answer carries
    // the passwords back, and must be masked as the request is.
    const json asks[] = {json::array({"Provision.AddAccountEx", account}),
                         json::array({"Provision.AddAccount", list({intMap({{0x101008, str("secret3")}})})}),
                         json::array({"Provision.UpdatePassword", strings({"user", "secret4"})})};
    for (const char* framing : {"xml", "binary"}) {
        const int conn = connect(framing == std::string("xml") ? context->xml : context->binary, framing);
        for (const json& each : asks)
            EXPECT_TRUE(ask(conn, each[0], each[1]).is_object()) << each[0];
        // An event whose data holds a mail server's and an instant-messaging login's passwords.
        ui([&] {
            YxIntArrayMap server;
            server.put(0x101007, YxString(u"secret5"));
            YxIntArrayMap data;
            data.put(0x101015, server);
            data.put(0x107425, YxString(u"secret6"));
            YxDeviceIPCPacket event;
            event.put(yx::ipc::kKeyCommand, YxString(u"Event.IMLoginInfo"));
            event.putInt(yx::ipc::kKeyType, yx::ipc::kEvent);
            event.setPacketData(data);
            context->manager->broadcastPacket(event);
        });
        const json event = waitFor(conn, {{"cmd", "Event.IMLoginInfo"}});
        EXPECT_NE(event.dump().find("secret6"), std::string::npos) << event.dump();
        close(conn);
    }
    // Every copy the observer was given, requests, answers and events, is masked as well.
    const json observed = client().order({{"op", "packets"}, {"conn", observer}})["packets"];
    size_t masked = 0;
    for (const json& packet : observed) {
        const std::string text = packet.dump();
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        masked += text.find("*****") != std::string::npos;
    }
    // Five a framing: the three requests, the added account's answer and the event.
    EXPECT_GE(masked, 10u);
    ui([&] {
        size_t maskedLines = 0;
        for (const std::string& line : lines->lines) {
            EXPECT_EQ(line.find("secret"), std::string::npos) << line;
            maskedLines += line.find("*****") != std::string::npos;
        }
        EXPECT_GE(maskedLines, 10u);
        lines->detach();
    });
    close(observer);
}

TEST_F(IPCTest, ServersStartOnceRefuseOtherHostsAndRestartOnTheCurrentAddress)
{
    startServers();
    YxResult again = 0;
    ui([&] { again = context->xml->start(0x7F000001); });
    EXPECT_EQ(again, 0x10001u);
    // A peer that is neither 127.0.0.1 nor the current address is closed at once.
    const uint16_t binaryPort = portOf(context->binary);
    const int stranger = client().order({{"op", "connect"},
                                         {"port", binaryPort},
                                         {"framing", "binary"},
                                         {"host", "127.0.0.2"},
                                         {"source", "127.0.0.3"}})["conn"];
    EXPECT_TRUE(closedByEngine(stranger));
    uint32_t counted = 9;
    ui([&] { counted = context->binary->getNumConnections(); });
    EXPECT_EQ(counted, 0u);
    // A network change restarts the server on "current" and no other.
    const int xml = connect(context->xml, "xml");
    const int binary = connect(context->binary, "binary");
    EXPECT_TRUE(ask(binary, "Event.GetFilter", list()).is_object());
    ui([&] { context->manager->restartServersHostedOnCurrentIp(); });
    EXPECT_TRUE(closedByEngine(binary));
    EXPECT_TRUE(ask(xml, "Event.GetFilter", list()).is_object());
    const int back = connect(context->binary, "binary");
    EXPECT_TRUE(ask(back, "Event.GetFilter", list()).is_object());
    close(xml);
    close(back);
}

TEST(IPCServerManager, RetryIntervalsFallInTheirRanges)
{
    YxDeviceIPCServerManager manager(nullptr);
    struct Row {
        int32_t n;
        uint32_t low;
        uint32_t high;
    };
    for (const Row& row : {Row{1, 5000, 14000}, Row{4, 20000, 29000}, Row{5, 60000, 89000}, Row{29, 1500000, 1529000},
                           Row{30, 1800000, 1800000}, Row{0, 1800000, 1800000}}) {
        for (int i = 0; i < 50; ++i) {
            const uint32_t interval = manager.getIPCServerRetryInterval(row.n);
            EXPECT_GE(interval, row.low) << row.n;
            EXPECT_LE(interval, row.high) << row.n;
            EXPECT_EQ(interval % 1000, 0u);
        }
    }
    EXPECT_EQ(YxDeviceIPCServerManager::parseHostAddress(YxString(u"127.0.0.1")), 0x7F000001u);
    EXPECT_EQ(YxDeviceIPCServerManager::parseHostAddress(YxString(u"10.0.0")), 0x000A0000u);
    EXPECT_EQ(YxDeviceIPCServerManager::parseHostAddress(YxString(u"300.x.1.2")), 0x2C000102u);
}

// A flood of packets for a queueing dispatcher waits in bounded memory; past the bound each
// request is answered "Busy" at once, and one drain handles a bounded number.
TEST(IPCDispatcher, TheQueueAndOneDrainAreBounded)
{
    struct Recorder : YxDeviceIPCDispatcherCompletionHandler {
        void onIPCPacketDispatchComplete(const YxDeviceIPCPacket&, const YxError& error, const YxObject&) override
        {
            results.push_back(error.getResult());
        }
        std::vector<YxResult> results;
    } recorder;
    YxDeviceIPCDispatcher dispatcher(nullptr, true);
    dispatcher.addAdapter(new YxDeviceIPCEventAdapter(nullptr));
    YxDeviceIPCPacket packet;
    packet.put(0x10700A, YxString(u"Event.ClearFilter"));
    packet.put(0x10700E, YxObjectList());
    const size_t flood = YxDeviceIPCDispatcher::kMaxQueuedPackets + 10;
    for (size_t i = 0; i < flood; ++i)
        EXPECT_EQ(dispatcher.queuePacketForDispatch(packet, &recorder), 0u);
    ASSERT_EQ(recorder.results.size(), 10u);
    for (YxResult r : recorder.results)
        EXPECT_EQ(r, 0xC0030006u);
    dispatcher.dispatchQueuedPackets();
    EXPECT_EQ(recorder.results.size(), 10u + YxDeviceIPCDispatcher::kMaxPacketsPerDrain);
    while (recorder.results.size() < flood)
        dispatcher.dispatchQueuedPackets();
    EXPECT_EQ(recorder.results.size(), flood);
}

// Grouping walks no deeper than a typed value may nest: a peer's deep value costs no stack.
TEST(IPCAdapter, GroupingStopsAtTheValuesDepth)
{
    // Deep enough to exhaust the stack of an unbounded walk under the sanitizer, shallow
    // enough for the values' own (recursive) release.
    constexpr int kDepth = 15000;
    YxIntArrayMap inner;
    inner.putInt(5, 1);
    YxObject deep = inner;
    for (int i = 0; i < kDepth; ++i) {
        YxObjectList wrapper(1u);
        wrapper.add(deep);
        deep = wrapper;
    }
    YxDeviceIPCAdapter::applyGroupToKeys(deep, 0x420, false, 1, 1023);
    EXPECT_TRUE(inner.containsKey(5)) << "past the depth nothing is rewritten";
    YxObject shallow = YxObjectList(1u);
    YxObjectList(shallow).add(inner);
    YxDeviceIPCAdapter::applyGroupToKeys(shallow, 0x420, false, 1, 1023);
    EXPECT_TRUE(inner.containsKey(0x108005));
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The instant-messaging client's first filters: it hears the notifications they leave open,
// and after notification 12 the wildcard filters apply again, closing what it opened.
TEST_F(IPCTest, WildcardFiltersApplyAgainAfterNotification12)
{
    startServers();
    const int conn = connect(context->xml, "xml");
    ask(conn, "Event.SetFilter",
        list({strings({"Event.Connect/*/add", "Event.ClientNotification/*/add", "Event.ClientNotification/10/remove",
                       "Event.ClientNotification/14/remove", "Event.ClientNotification/12/remove",
                       "Event.DataChange/*/*/*/add", "Event.DownloadProgress/*/*/*/add"})}));
    const int since = client().order({{"op", "packets"}, {"conn", conn}})["packets"].size();
    ui([&] {
        for (int32_t n : {5, 10, 14, 21, 12, 10, 14, 21, 34})
            context->getObserverManager()->handleClientNotification(n, YxInteger(n));
        context->getObserverManager()->handleConnectionEvent(static_cast<YxClientConnectionState>(1),
                                                             static_cast<YxConnectionReason>(0));
    });
    ASSERT_TRUE(waitFor(conn, {{"cmd", "Event.ClientNotification"}}, since).is_object());
    EXPECT_FALSE(waitFor(conn, {{"cmd", "Event.Connect"}}, since, 300).is_object());
    std::vector<int> heard;
    const json packets = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}})["packets"];
    for (const json& packet : packets)
        if (packet["cmd"] == "Event.ClientNotification")
            heard.push_back(packet["data"]["v"][0]["v"]["v"]);
    EXPECT_EQ(heard, (std::vector<int>{10, 14, 21, 12, 21, 34}));
    close(conn);
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The service checks most commands start with, for an account the engine does not have.
TEST_F(IPCTest, ServiceChecksRefuseAnAccountThatIsNotThere)
{
    ui([&] {
        YxDeviceIPCServerAdapter adapter(context.get(), u"Probe");
        YxClientService* service = reinterpret_cast<YxClientService*>(&adapter);
        const YxError ready = adapter.isServiceReady(&service, YxShort(0x103), 283);
        EXPECT_EQ(service, nullptr);
        EXPECT_EQ(ready.getCode(), 302);
        EXPECT_EQ(ready.getResult(), 0xC0010005u);
        EXPECT_EQ(std::u16string(ready.getDescription().c_str()), u"no such account or service.");
        const YxError enabled = adapter.isServiceInPossibleEnabledState(YxShort(3), 283);
        EXPECT_EQ(enabled.getCode(), 205);
        EXPECT_EQ(enabled.getResult(), 0xC0010004u);
        EXPECT_EQ(std::u16string(enabled.getDescription().c_str()), u"Service not in enabled state.");
        EXPECT_FALSE(adapter.isAdapterForContentId(256));
        const YxObject item = YxString(u"item");
        EXPECT_EQ(adapter.getDataStoreNotificationData(1, item).getData(), item.getData());
        // A manual request connects, and unpauses unless the pause has reason 1.
        const auto connectivity = [&](bool paused, int32_t reason) {
            context->setPaused(paused, reason, -1);
            context->calls.clear();
            adapter.enableConnectivityForManualRequest();
            return context->calls.empty() ? std::string() : context->calls.front();
        };
        EXPECT_EQ(connectivity(true, 1), "enableConnectivity(1,0)");
        EXPECT_EQ(connectivity(true, 3), "enableConnectivity(1,1)");
        EXPECT_EQ(connectivity(false, 0), "enableConnectivity(1,1)");
    });
}

}  // namespace
}  // namespace yx::test
