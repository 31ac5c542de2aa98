// Requests, answers, events and observations in both framings, and the dispatcher's rows.
#include "ipc_fixture.h"

namespace yx::test {
namespace {

constexpr long long kUnsupported = 0xC0010003;
constexpr long long kInvalidParameter = 0xC0010002;

TEST_F(IPCTest, RequestsAnswersEventsAndObservationsInBothFramings)
{
    startServers();
    const int observer = connect(context->observer, "binary");
    const int xml = connect(context->xml, "xml");
    const int binary = connect(context->binary, "binary");
    for (int conn : {xml, binary}) {
        SCOPED_TRACE(conn);
        json answer = ask(conn, "Event.SetFilter", list({list({str("Event.Connect/3/add")})}));
        EXPECT_EQ(resultOf(answer), json({{"code", 0}, {"result", 0}}));
        answer = ask(conn, "Event.GetFilter", list());
        EXPECT_EQ(answer["data"], list({str("Event.Connect/3")}));
        EXPECT_EQ(answer["token"], 7);
        answer = ask(conn, "Test.Pair", list({num("short", 5), str("x")}));
        EXPECT_EQ(answer["data"], list({num("short", 5), str("x")})) << answer.dump();
    }
    // Connection state 2 reaches both; state 3 is blocked by both.
    ui([&] {
        context->getObserverManager()->handleConnectionEvent(static_cast<YxClientConnectionState>(3),
                                                             static_cast<YxConnectionReason>(0));
        context->getObserverManager()->handleConnectionEvent(static_cast<YxClientConnectionState>(2),
                                                             static_cast<YxConnectionReason>(1));
    });
    for (int conn : {xml, binary}) {
        const json event = waitFor(conn, {{"cmd", "Event.Connect"}});
        ASSERT_TRUE(event.is_object());
        EXPECT_EQ(event["type"], 2);
        EXPECT_EQ(event["data"], intMap({{0x107014, num("int", 2)}, {0x107015, num("int", 1)}}));
        EXPECT_FALSE(event.contains("result"));
    }
    // Every request and its answer is observed, with the direction and the server's port; the
    // event is observed once per connection it was sent on and never reaches the observer.
    const json observed = client().order({{"op", "packets"}, {"conn", observer}})["packets"];
    int received = 0;
    int sent = 0;
    int events = 0;
    for (const json& packet : observed) {
        EXPECT_EQ(packet["cmd"], "Event.PacketObserved");
        const json& data = packet["data"]["v"];
        const int direction = data[0]["v"]["v"];
        (direction == 1 ? received : sent) += 1;
        EXPECT_EQ(data[2]["v"]["v"], "127.0.0.1");
        const int port = static_cast<uint16_t>(data[3]["v"]["v"].get<int>());
        EXPECT_TRUE(port == portOf(context->xml) || port == portOf(context->binary)) << port;
        for (const json& entry : data[1]["v"]["v"])
            EXPECT_NE(entry["key"], 0x107011) << "the connection's handle was shown";
        if (data[1]["v"]["v"][0]["v"]["v"] == "Event.Connect")
            ++events;
    }
    EXPECT_EQ(received, 6);
    EXPECT_EQ(sent, 8);
    EXPECT_EQ(events, 2);
    close(xml);
    close(binary);
    close(observer);
}

// One table of requests against the dispatcher: each row's answer as the client reads it.
TEST_F(IPCTest, DispatchRows)
{
    startServers(false);
    const int conn = connect(context->xml, "xml");
    struct Row {
        const char* what;
        std::string cmd;
        json data;
        json extra;
        json result;
    };
    const json ok = {{"code", 0}, {"result", 0}};
    const auto refused = [](long long result, const std::string& desc) {
        return json({{"code", 101}, {"result", result}, {"desc", desc}});
    };
    const Row rows[] = {
        {"absent type is a request", "Event.ClearFilter", list(), json::object(), ok},
        {"explicit request", "Event.ClearFilter", list(), {{"kind", 0}}, ok},
        {"no function", "Event", list(), json::object(), refused(kUnsupported, "unknown function")},
        {"unknown adapter", "Nowhere.Thing", list(), json::object(),
         refused(kUnsupported, "No registered interface for function group 'Nowhere'")},
        {"case counts", "event.ClearFilter", list(), json::object(),
         refused(kUnsupported, "No registered interface for function group 'event'")},
        {"wrong type", "Test.Pair", list({num("int", 7), str("x")}), json::object(),
         refused(kInvalidParameter, "argument 1 is the wrong type")},
        {"null", "Test.Pair", list({null(), str("x")}), json::object(),
         refused(kInvalidParameter, "argument 1 cannot be null")},
        {"missing counts as null", "Test.Pair", list({num("short", 1)}), json::object(),
         refused(kInvalidParameter, "argument 2 cannot be null")},
        {"extra arguments", "Test.Pair", list({num("short", 1), str("x"), str("y")}), json::object(), ok},
        {"data as a map", "Test.Pair", intMap({{1, num("short", 1)}}), json::object(),
         refused(kInvalidParameter, "arguments need to be passed as a list")},
        {"any takes null", "Test.Any", list({null()}), json::object(), ok},
        {"any takes nothing", "Test.Any", list(), json::object(), ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const json answer = ask(conn, row.cmd, row.data, row.extra);
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(resultOf(answer), row.result);
    }
    // Responses and events from a client are dispatched and never answered.
    client().order({{"op", "send"}, {"conn", conn}, {"cmd", "Event.GetFilter"}, {"kind", 1}, {"id", 900}});
    client().order({{"op", "send"}, {"conn", conn}, {"cmd", "Event.Thing"}, {"kind", 2}, {"id", 901}});
    EXPECT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
    EXPECT_EQ(client().order({{"op", "packets"}, {"conn", conn}})["packets"].size(), std::size(rows) + 1);
    // Grouping rewrites keys in place, at every depth, and back.
    const json local = intMap({{5, str("x")}, {7, list({intMap({{3, str("z")}})})}, {2000, str("outside")}});
    const json grouped =
        intMap({{0x108005, str("x")}, {0x108007, list({intMap({{0x108003, str("z")}})})}, {2000, str("outside")}});
    EXPECT_EQ(ask(conn, "Test.Group", list({local}))["data"], grouped);
    EXPECT_EQ(ask(conn, "Test.Ungroup", list({grouped}))["data"], local);
    close(conn);
}

}  // namespace
}  // namespace yx::test
