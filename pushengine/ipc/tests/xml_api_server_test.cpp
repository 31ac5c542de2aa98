// The XML API server over real sockets, judged by a small asyncio client that reads every
// document with python3-defusedxml: the answers it makes itself (invalid documents, unknown
// targets, oversized or entity-laden documents), responses queued under a task id, events to
// every connection, and the states of requests answered later.
#include <functional>

#include "ipc_fixture.h"
#include "xml_api_client.h"

namespace yx::test {
namespace {

// A connection whose sends fail when told.
class FailingConnection : public YxXMLServerAsyncDeviceConnection {
public:
    FailingConnection(YxAsyncSocket* socket, YxXMLAsyncDeviceServer* server, YxClientContext* context, bool failing)
        : YxXMLServerAsyncDeviceConnection(socket, server, context), failing_(failing)
    {}
    YxResult sendData(YxXMLElement* element) override
    {
        return failing_ ? yx::kFailed : YxXMLServerAsyncDeviceConnection::sendData(element);
    }

private:
    bool failing_;
};

// The server whose n-th accepted connection (from 0) fails its sends when n is in `failing`.
class ServerUnderTest : public YxXMLAsyncDeviceServer {
public:
    using YxXMLAsyncDeviceServer::YxXMLAsyncDeviceServer;
    YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) override
    {
        return new FailingConnection(socket, this, getClientContext(), failing.count(accepted++) != 0);
    }
    std::set<int> failing;
    int accepted = 0;
};

// Commands of the handler: 1 answered at once, 7 queued under task 150 and then finished, 8
// refused, 9 left pending; an event is broadcast back as event 42.
struct ScriptedHandler : YxXMLRPCHandler {
    static constexpr uint32_t kAnswered = 1, kQueuedTask = 7, kRefused = 8, kLater = 9;
    YxResult requestReceived(uint8_t accountId, uint16_t contentId, uint32_t command, YxXMLPendingRequestState* state,
                             YxXMLElement*) override
    {
        ++requests;
        if (command == kRefused)
            return yx::kFailed;
        if (command == kLater) {
            later = state;
            return yx::kOk;
        }
        YxXMLElement answer{YxString(u"answer")};
        if (command != kQueuedTask)
            return server->sendResponse(accountId, contentId, command, yx::kOk, 0, state, &answer);
        sends.push_back(
            server->sendResponse(accountId, contentId, command, YxXMLAsyncDeviceServer::kQueued, 150, state, &answer));
        sends.push_back(server->sendResponse(accountId, contentId, command, yx::kOk, 150, nullptr, nullptr));
        // The request is finished: a third answer finds no state and goes nowhere.
        sends.push_back(server->sendResponse(accountId, contentId, command, yx::kOk, 150, nullptr, nullptr));
        return yx::kOk;
    }
    YxResult eventReceived(uint8_t accountId, uint16_t contentId, uint32_t, YxXMLElement*) override
    {
        broadcast = server->sendEvent(accountId, contentId, 42, nullptr);
        return yx::kOk;
    }
    YxXMLAsyncDeviceServer* server = nullptr;
    int requests = 0;
    std::vector<YxResult> sends;
    YxResult broadcast = 0;
    YxXMLPendingRequestState* later = nullptr;
};

class XmlApiServer : public IPCTest {
protected:
    void SetUp() override
    {
        startServers();  // the link the server's socket needs
        ui([&] {
            server = std::make_unique<ServerUnderTest>(context.get(), 0);
            handler.server = server.get();
            EXPECT_EQ(server->registerRPCHandler(1, 5, &handler), nullptr);
            ASSERT_EQ(server->start(0), yx::kOk);
            port = server->getListeningPort();
        });
    }
    void TearDown() override
    {
        ui([&] { server.reset(); });
    }
    json run(const json& question) { return runXmlApiClient(port, question); }
    size_t pending()
    {
        size_t count = 0;
        ui([&] { count = server->pendingRequestCount(); });
        return count;
    }

    std::unique_ptr<ServerUnderTest> server;
    ScriptedHandler handler;
    uint16_t port = 0;
};

TEST_F(XmlApiServer, DocumentsItCannotServeAreAnsweredAtOnceAndTheConnectionStaysOpen)
{
    // A document that makes more nodes than a packet may.
    std::string manyNodes = "<req iid=\"1\" cid=\"5\" cmd=\"1\">";
    for (uint32_t i = 0; i <= yx::ipc::kMaxPacketNodes; ++i)
        manyNodes += "<a/>";
    manyNodes += "</req>";
    struct Row {
        const char* why;
        std::string sent;
        json expected;  // the answer's attributes
    };
    const Row rows[] = {
        {"a negative command",
         "<req cid=\"5\" cmd=\"-1\" tkn=\"abc\"/>",
         {{"cid", "5"}, {"cmd", "-1"}, {"rc", "5001"}, {"ver", "1.0"}, {"tkn", "abc"}}},
        // Numbers past their field's range, or not numbers at all, are refused, never wrapped
        // into another command, content or account.
        {"a command past 32 bits",
         "<req iid=\"1\" cid=\"5\" cmd=\"99999999999\" tkn=\"w\"/>",
         {{"cid", "5"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}, {"tkn", "w"}}},
        {"a command that wraps to -1",
         "<req iid=\"1\" cid=\"5\" cmd=\"4294967295\"/>",
         {{"cid", "5"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"a content id past 16 bits",
         "<req iid=\"1\" cid=\"65541\" cmd=\"1\"/>",
         {{"cid", "65541"}, {"cmd", "1"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"an account past 8 bits",
         "<req iid=\"257\" cid=\"5\" cmd=\"1\"/>",
         {{"cid", "5"}, {"cmd", "1"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"a command with letters",
         "<req iid=\"1\" cid=\"5\" cmd=\"1x\"/>",
         {{"cid", "5"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"an empty command",
         "<req iid=\"1\" cid=\"5\" cmd=\"\"/>",
         {{"cid", "5"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"no handler for the account and content",
         "<req iid=\"2\" cid=\"5\" cmd=\"1\" tkn=\"t\"/>",
         {{"cid", "5"}, {"cmd", "1"}, {"rc", "5003"}, {"ver", "1.0"}, {"tkn", "t"}}},
        {"neither a request nor an event",
         "<ask iid=\"1\" cid=\"5\" cmd=\"1\"/>",
         {{"cid", "5"}, {"cmd", "1"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"no content id", "<req iid=\"1\" cmd=\"1\"/>", {{"cid", "0"}, {"cmd", "1"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"a request named in capitals passes the check, not the dispatch",
         "<REQ iid=\"1\" cid=\"5\" cmd=\"1\"/>",
         {{"cid", "5"}, {"cmd", "1"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"not well-formed",
         "<req iid=\"1\" cid=\"5\" cmd=\"1\"",
         {{"cid", "0"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"a DTD with an entity is not read",
         "<!DOCTYPE req [<!ENTITY e \"1\">]><req iid=\"&e;\" cid=\"5\" cmd=\"1\"/>",
         {{"cid", "0"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"an entity no document type defines",
         "<req iid=\"1\" cid=\"5\" cmd=\"1\" tkn=\"&e;\"/>",
         {{"cid", "0"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        // The writer cannot write it: the token would not come back as sent.
        {"a control character in the token",
         "<req iid=\"1\" cid=\"5\" cmd=\"1\" tkn=\"a\x1B\"/>",
         {{"cid", "0"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"more nodes than a packet may hold", manyNodes, {{"cid", "0"}, {"cmd", "0"}, {"rc", "5001"}, {"ver", "1.0"}}},
        {"the handler refuses",
         "<req iid=\"1\" cid=\"5\" cmd=\"8\" tkn=\"r\"/>",
         {{"cid", "5"}, {"cmd", "8"}, {"rc", "5002"}, {"ver", "1.0"}, {"tkn", "r"}}},
        {"the handler answers",
         "<req iid=\"1\" cid=\"5\" cmd=\"1\" tkn=\"ok\"/>",
         {{"iid", "1"}, {"cid", "5"}, {"cmd", "1"}, {"rc", "0"}, {"tkn", "ok"}}},
        {"a token with markup in it comes back as it was sent, answered by the handler",
         "<req iid=\"1\" cid=\"5\" cmd=\"1\" tkn=\"&lt;a&amp;b&gt;\"/>",
         {{"iid", "1"}, {"cid", "5"}, {"cmd", "1"}, {"rc", "0"}, {"tkn", "<a&b>"}}},
        {"and by the connection",
         "<req iid=\"2\" cid=\"5\" cmd=\"1\" tkn=\"a&amp;b\"/>",
         {{"cid", "5"}, {"cmd", "1"}, {"rc", "5003"}, {"ver", "1.0"}, {"tkn", "a&b"}}},
    };
    json sends = json::array();
    for (const Row& row : rows)
        sends.push_back({0, row.sent});
    const json answer = run({{"connections", 1}, {"sends", sends}, {"expect", {std::size(rows)}}, {"timeout", 20}});
    const json& received = answer["received"][0];
    ASSERT_EQ(received.size(), std::size(rows)) << received.dump();
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(received[i]["tag"], "resp") << rows[i].why;
        EXPECT_EQ(received[i]["attrs"], rows[i].expected) << rows[i].why;
    }
    EXPECT_FALSE(answer["closed"][0]) << "the connection serves on";
    EXPECT_EQ(handler.requests, 3) << "only the well-formed requests to the handler's target reach it";
    EXPECT_EQ(pending(), 0u) << "a refused request leaves no state";
}

TEST_F(XmlApiServer, ADocumentLongerThanAPacketEndsItsConnection)
{
    const json answer = run({{"connections", 1},
                             {"sends", {{0, {{"repeat", "a"}, {"count", yx::ipc::kMaxPacketBytes + 1}}}}},
                             {"expect", {0}},
                             {"linger", 20}});
    EXPECT_TRUE(answer["closed"][0]);
    EXPECT_EQ(answer["received"][0], json::array());
    EXPECT_EQ(handler.requests, 0);
}

TEST_F(XmlApiServer, AQueuedAnswerKeepsItsStateUnderTheTaskIdUntilTheFinalOne)
{
    const json answer =
        run({{"connections", 1}, {"sends", {{0, "<req iid=\"1\" cid=\"5\" cmd=\"7\" tkn=\"q\"/>"}}}, {"expect", {2}}});
    const json& received = answer["received"][0];
    ASSERT_EQ(received.size(), 2u) << "answered with the task id once, and finished once: " << received.dump();
    EXPECT_EQ(received[0]["attrs"],
              json({{"iid", "1"}, {"cid", "5"}, {"cmd", "7"}, {"rc", "65539"}, {"tid", "150"}, {"tkn", "q"}}));
    EXPECT_EQ(received[1]["attrs"],
              json({{"iid", "1"}, {"cid", "5"}, {"cmd", "7"}, {"rc", "0"}, {"tid", "150"}, {"tkn", "q"}}));
    EXPECT_EQ(handler.sends, (std::vector<YxResult>{yx::kOk, yx::kOk, yx::kInvalidParameter}));
    EXPECT_EQ(pending(), 0u);
    ui([&] {
        EXPECT_FALSE(server->isPendingXMLRequest(150));
        EXPECT_FALSE(server->updatePendingXMLRequestTaskId(150, 151));
    });
}

TEST_F(XmlApiServer, AnEventGoesToEveryConnectionAndOneFailingSendIsAPartialSuccess)
{
    server->failing = {1};
    const json answer =
        run({{"connections", 2}, {"sends", {{0, "<evt iid=\"1\" cid=\"5\" cmd=\"3\"/>"}}}, {"expect", {1, 0}}});
    ASSERT_EQ(answer["received"][0].size(), 1u);
    EXPECT_EQ(answer["received"][0][0],
              json({{"tag", "evt"}, {"attrs", {{"iid", "1"}, {"cid", "5"}, {"eid", "42"}, {"tkn", "1"}}}}));
    EXPECT_EQ(answer["received"][1], json::array());
    EXPECT_EQ(handler.broadcast, YxXMLAsyncDeviceServer::kPartialSuccess);

    // Both sends succeed: success, and the event counter goes on.
    server->failing = {};
    const json both =
        run({{"connections", 2}, {"sends", {{1, "<evt iid=\"1\" cid=\"5\" cmd=\"3\"/>"}}}, {"expect", {1, 1}}});
    for (const json& received : both["received"]) {
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0]["attrs"]["tkn"], "2");
    }
    EXPECT_EQ(handler.broadcast, yx::kOk);
}

TEST_F(XmlApiServer, AConnectionThatLeftWithARequestPendingIsKeptUntilItsAnswer)
{
    run({{"connections", 1},
         {"sends", {{0, "<req iid=\"1\" cid=\"5\" cmd=\"9\" tkn=\"l\"/>"}}},
         {"expect", {0}},
         {"linger", 0}});
    ASSERT_NE(handler.later, nullptr);
    // Once the engine saw it close (the predicate runs on the engine's loop), a clean-up of
    // dead connections keeps it: the answer below reaches a connection that still exists
    // (AddressSanitizer would stop at a freed one), goes nowhere and counts as sent.
    EXPECT_TRUE(
        host.WaitFor([&] { return server->sendEvent(1, 5, 1, nullptr) == YxXMLAsyncDeviceServer::kNoConnection; }));
    ui([&] {
        server->cleanupDeadConnections();
        EXPECT_EQ(server->sendResponse(1, 5, 9, yx::kOk, 0, handler.later, nullptr), yx::kOk);
        EXPECT_EQ(server->pendingRequestCount(), 0u);
        server->cleanupDeadConnections();
        // A response for a state the server no longer holds is refused.
        EXPECT_EQ(server->sendResponse(1, 5, 9, yx::kOk, 0, handler.later, nullptr), yx::kInvalidParameter);
    });
}

TEST_F(XmlApiServer, ASocketErrorArmsOneRestartAfterThreeSeconds)
{
    ui([&] {
        const int before = liveTasksOf(*context, Yx_TASK_START_ASYNC_SERVER);
        server->handleSocketError(yx::kFailed);
        server->handleSocketError(yx::kFailed);
        EXPECT_EQ(liveTasksOf(*context, Yx_TASK_START_ASYNC_SERVER), before + 1) << "a restart already waiting serves";
        EXPECT_EQ(delaysOf(*context, Yx_TASK_START_ASYNC_SERVER).back(), YxClientContext::kAsyncServerRetryMillis);
        EXPECT_EQ(YxClientContext::kAsyncServerRetryMillis, 3000u);
    });
}

TEST_F(XmlApiServer, HandlersAreFoundByAccountAndContentAndReplaced)
{
    ScriptedHandler other;
    other.server = server.get();
    ui([&] {
        EXPECT_EQ(server->registerRPCHandler(1, 5, &other), &handler);
        server->unregisterRPCHandler(1, 5);
        // Registering no handler removes one too.
        EXPECT_EQ(server->registerRPCHandler(1, 6, &other), nullptr);
        EXPECT_EQ(server->registerRPCHandler(1, 6, nullptr), &other);
    });
    const json answer =
        run({{"connections", 1},
             {"sends", {{0, "<req iid=\"1\" cid=\"5\" cmd=\"1\"/>"}, {0, "<req iid=\"1\" cid=\"6\" cmd=\"1\"/>"}}},
             {"expect", {2}}});
    ASSERT_EQ(answer["received"][0].size(), 2u);
    for (const json& received : answer["received"][0])
        EXPECT_EQ(received["attrs"]["rc"], "5003");
    EXPECT_EQ(handler.requests + other.requests, 0);
}

}  // namespace
}  // namespace yx::test
