// The framing rows in pieces of every size, and the hostile peers: each is cut off while
// the engine serves the others.
#include <functional>
#include <vector>

#include "ipc_fixture.h"

namespace yx::test {
namespace {

// How long the engine may take over a frame of the largest size and value count.
constexpr int kLongestFrameMillis = 30000;

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string littleEndian32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

std::string bigEndian32(uint32_t value)
{
    std::string out;
    for (int i = 3; i >= 0; --i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

std::string binaryFrame(const std::string& payload)
{
    return std::string("\x37\x7a\x08\x00", 4) + littleEndian32(static_cast<uint32_t>(payload.size())) + payload;
}

// A binary frame holding a packet whose data nests `depth` lists.
std::string nestedBinaryFrame(int depth)
{
    std::string payload("\x0b\x00\x00\x00\x01\x00\x10\x70\x0e", 9);
    for (int i = 0; i < depth; ++i)
        payload += std::string("\x09\x00\x00\x00\x01", 5);
    payload += '\0';
    return binaryFrame(payload);
}

// A binary frame of the request `command` `id` whose data is a list of `count` copies of
// the encoded `element`: 4 + count values read.
std::string binaryListRequest(const std::string& command, int id, uint32_t count, const std::string& element)
{
    std::string payload = "\x0b" + bigEndian32(3) + bigEndian32(1077258) + "\x06\x01" +
                          bigEndian32(static_cast<uint32_t>(command.size())) + command + bigEndian32(1077260) + "\x04" +
                          bigEndian32(static_cast<uint32_t>(id)) + bigEndian32(1077262) + "\x09" + bigEndian32(count);
    for (uint32_t i = 0; i < count; ++i)
        payload += element;
    return binaryFrame(payload);
}

std::string request(const std::string& command, int id, const std::string& key = "1077258",
                    const std::string& data = "<yx-list/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><yx-int-map><yx-entry key=\"" + key + "\"><yx-string>" + command +
           "</yx-string></yx-entry><yx-entry key=\"1077260\"><yx-int>" + std::to_string(id) +
           "</yx-int></yx-entry>"
           "<yx-entry key=\"1077262\">" +
           data + "</yx-entry></yx-int-map>";
}

// An XML request whose data is a list of `count` nulls: 4 + count values, 10 + count elements
// and attributes.
std::string xmlListRequest(const std::string& command, int id, uint32_t count)
{
    std::string nulls;
    nulls.reserve(count * 10);
    for (uint32_t i = 0; i < count; ++i)
        nulls += "<yx-null/>";
    return request(command, id, "1077258", "<yx-list>" + nulls + "</yx-list>") + '\0';
}

TEST_F(IPCTest, BinaryFramesInPiecesAreReadOnceAfterTheirLastByte)
{
    startServers();
    const int conn = connect(context->binary, "binary");
    for (const json pieces : {json(1), json(7), json("random")}) {
        SCOPED_TRACE(pieces.dump());
        const json answer = ask(conn, "Event.GetFilter", list(), {{"pieces", pieces}});
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(resultOf(answer)["code"], 0);
    }
    EXPECT_EQ(client().order({{"op", "packets"}, {"conn", conn}})["packets"].size(), 3u);
    // The magic in the other byte order is refused: its eight bytes are dropped, nothing is
    // answered, and the connection goes on with the next frame.
    client().order({{"op", "raw"}, {"conn", conn}, {"hex", "7a37080000000000"}});
    const json answer = ask(conn, "Event.GetFilter", list(), {{"pieces", 7}});
    EXPECT_TRUE(answer.is_object());
    EXPECT_EQ(client().order({{"op", "packets"}, {"conn", conn}})["packets"].size(), 4u);
    close(conn);
}

TEST_F(IPCTest, XMLDocumentsAreCutAtTheirZeroBytes)
{
    startServers(false);
    const int conn = connect(context->xml, "xml");
    // Two documents and a lone zero byte between them in one write: both answered, in order,
    // without waiting for more bytes.
    const std::string two = request("Event.GetFilter", 77) + std::string(1, '\0') + std::string(1, '\0') +
                            request("Event.ClearFilter", 78) + std::string(1, '\0');
    client().order({{"op", "raw"},
                    {"conn", conn},
                    {"hex", hex(two)},
                    {"asks", {{{"id", 77}, {"cmd", "Event.GetFilter"}}, {{"id", 78}, {"cmd", "Event.ClearFilter"}}}}});
    EXPECT_EQ(waitFor(conn, {{"cmd", "Event.ClearFilter"}}).value("id", 0), 78);
    const json packets = client().order({{"op", "packets"}, {"conn", conn}})["packets"];
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]["cmd"], "Event.GetFilter");
    // A key given by its name; the answer is judged written with the declaration, without
    // whitespace, with its keys' names and a success without a description.
    client().order({{"op", "raw"},
                    {"conn", conn},
                    {"hex", hex(request("Test.Any", 79, "ipc_cmd") + '\0')},
                    {"asks", {{{"id", 79}, {"cmd", "Test.Any"}}}}});
    const json named = waitFor(conn, {{"cmd", "Test.Any"}});
    ASSERT_TRUE(named.is_object());
    EXPECT_EQ(resultOf(named), json({{"code", 0}, {"result", 0}}));
    // The value under 0x107010 comes back (written with its key only); 0x107011 never does.
    const json echoed = ask(conn, "Event.GetFilter", list(), {{"extra", {{{"key", 0x107010}, {"v", num("int", 42)}}}}});
    EXPECT_EQ(echoed.value("echo", 0), 42);
    const json unidentified = client().order({{"op", "send"}, {"conn", conn}, {"cmd", "Event.GetFilter"}});
    const json bare = waitFor(conn, {{"cmd", "Event.GetFilter"}}, unidentified["sent"]);
    ASSERT_TRUE(bare.is_object());
    EXPECT_FALSE(bare.contains("id"));
    EXPECT_FALSE(bare.contains("token"));
    close(conn);
}

// Each hostile peer is cut off; the connection opened before them is served throughout.
TEST_F(IPCTest, HostilePeersAreCutOffWhileOthersAreServed)
{
    startServers();
    const int steady = connect(context->xml, "xml");
    struct Row {
        const char* what;
        YxDeviceIPCServer* IPCContext::*server;
        const char* framing;
        json order;
    };
    const std::string header4GiB = std::string("\x37\x7a\x08\x00", 4) + littleEndian32(0xFFFFFFFF);
    // One past the values a frame may make, in the cheapest values: a frame the reader would
    // otherwise turn into objects many times its size.
    const std::string overBinary =
        binaryListRequest("Event.GetFilter", 91, yx::ipc::kMaxPacketValues - 3, std::string("\x09\x00\x00\x00\x00", 5));
    const std::string overXML = xmlListRequest("Event.GetFilter", 92, yx::ipc::kMaxPacketValues - 3);
    // Within the values but past the nodes a document may make: nulls of twenty attributes
    // each, more than any value the writer makes.
    std::string attributes;
    for (char name = 'a'; name < 'a' + 20; ++name)
        attributes += std::string(" ") + name + "=\"\"";
    const std::string attributedNull = "<yx-null" + attributes + "/>";
    static_assert(yx::ipc::kMaxPacketNodes / 21 + 1 < yx::ipc::kMaxPacketValues - 3);
    std::string attributedNulls;
    for (uint32_t i = 0; i < yx::ipc::kMaxPacketNodes / 21 + 1; ++i)
        attributedNulls += attributedNull;
    const std::string manyNodesXML =
        request("Event.GetFilter", 95, "1077258", "<yx-list>" + attributedNulls + "</yx-list>") + '\0';
    std::string deepXML = "<?xml version=\"1.0\"?><yx-int-map><yx-entry key=\"1077262\">";
    for (int i = 0; i < 10000; ++i)
        deepXML += "<yx-list>";
    const Row rows[] = {
        {"64 MiB without a zero byte", &IPCContext::xml, "xml", {{"op", "raw"}, {"text", "<yx"}, {"repeat", 22369622}}},
        {"a header claiming 4 GiB", &IPCContext::binary, "binary", {{"op", "raw"}, {"hex", hex(header4GiB)}}},
        {"a zero-length payload", &IPCContext::binary, "binary", {{"op", "raw"}, {"hex", "377a080000000000"}}},
        {"a payload shorter than its object",
         &IPCContext::binary,
         "binary",
         {{"op", "send"}, {"cmd", "Event.GetFilter"}, {"fault", "short"}}},
        {"a payload longer than its object",
         &IPCContext::binary,
         "binary",
         {{"op", "send"}, {"cmd", "Event.GetFilter"}, {"fault", "long"}}},
        {"10,000 nested lists", &IPCContext::binary, "binary", {{"op", "raw"}, {"hex", hex(nestedBinaryFrame(10000))}}},
        {"10,000 nested lists", &IPCContext::xml, "xml", {{"op", "raw"}, {"hex", hex(deepXML + '\0')}}},
        {"more values than a frame may make",
         &IPCContext::binary,
         "binary",
         {{"op", "raw"}, {"hex", hex(overBinary)}, {"asks", {{{"id", 91}, {"cmd", "Event.GetFilter"}}}}}},
        {"more values than a frame may make",
         &IPCContext::xml,
         "xml",
         {{"op", "raw"}, {"hex", hex(overXML)}, {"asks", {{{"id", 92}, {"cmd", "Event.GetFilter"}}}}}},
        {"more nodes than a document may make",
         &IPCContext::xml,
         "xml",
         {{"op", "raw"}, {"hex", hex(manyNodesXML)}, {"asks", {{{"id", 95}, {"cmd", "Event.GetFilter"}}}}}},
        {"a document that is not well-formed",
         &IPCContext::xml,
         "xml",
         {{"op", "raw"}, {"hex", hex(std::string("<yx-int-map><yx-entry>") + '\0')}}},
        {"a document type with entities",
         &IPCContext::xml,
         "xml",
         {{"op", "raw"},
          {"hex", hex("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"Event.GetFilter\">]><yx-int-map><yx-entry "
                      "key=\"1077258\"><yx-string>&e;</yx-string></yx-entry></yx-int-map>" +
                      std::string(1, '\0'))}}},
        {"a document type naming an outside DTD",
         &IPCContext::xml,
         "xml",
         {{"op", "raw"},
          {"hex", hex("<?xml version=\"1.0\"?><!DOCTYPE yx-int-map SYSTEM \"http://127.0.0.1/x.dtd\">" +
                      request("Event.GetFilter", 90) + std::string(1, '\0'))}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int conn = connect((*context).*row.server, row.framing);
        json order = row.order;
        order["conn"] = conn;
        client().order(order);
        // The frames one past their budget are read almost whole before they are refused, as
        // long as the largest frame served takes (below): under a loaded sanitizer run that
        // is several seconds. The wait ends as soon as the engine closes.
        EXPECT_TRUE(closedByEngine(conn, kLongestFrameMillis));
        EXPECT_EQ(client().order({{"op", "packets"}, {"conn", conn}})["packets"].size(), 0u);
        EXPECT_TRUE(ask(steady, "Event.GetFilter", list()).is_object());
    }
    close(steady);
}

// Each connection may hold a frame's worth of bytes the engine waits to see ended: a server
// holds at most its count of them, closes a peer past it at once, and serves those it holds;
// a place left is taken again.
TEST_F(IPCTest, ConnectionsPastTheCountAreRefusedWhileTheOthersAreServed)
{
    startServers(false);
    YxDeviceIPCServer* server = context->xml;
    const int steady = connect(server, "xml");
    std::vector<int> flooding;
    while (flooding.size() + 1 < YxAsyncDeviceServer::kMaxConnections) {
        flooding.push_back(connect(server, "xml"));
        client().order(
            {{"op", "raw"}, {"conn", flooding.back()}, {"text", "<yx"}, {"repeat", yx::ipc::kMaxPacketBytes / 3}});
    }
    ASSERT_TRUE(ask(steady, "Event.GetFilter", list()).is_object());
    const int refused = connect(server, "xml");
    EXPECT_TRUE(closedByEngine(refused));
    EXPECT_TRUE(ask(steady, "Event.GetFilter", list()).is_object()) << "the connection held before";
    for (int conn : flooding)
        EXPECT_FALSE(closedByEngine(conn, 0)) << "a frame within its size, waited for";
    ui([&] { EXPECT_EQ(server->getNumConnections(), YxAsyncDeviceServer::kMaxConnections); });

    close(flooding.back());
    ASSERT_TRUE(host.WaitFor([&] { return server->getNumConnections() < YxAsyncDeviceServer::kMaxConnections; }));
    const int next = connect(server, "xml");
    EXPECT_TRUE(ask(next, "Event.GetFilter", list()).is_object());
    flooding.back() = next;
    for (int conn : flooding)
        close(conn);
    close(steady);
}

// A full server gets its places back however its connections end: the peer leaving, the
// engine closing one after a frame it refuses, the server stopped and started again, and the
// restart on a network change. Past the places given back, the count still holds.
TEST_F(IPCTest, EveryWayAConnectionEndsGivesItsPlaceBack)
{
    startServers();
    struct Row {
        const char* name;
        YxDeviceIPCServer* IPCContext::*server;
        const char* framing;
        std::function<void(YxDeviceIPCServer*, std::vector<int>&)> end;
        size_t freed;
    } rows[] = {
        {"the peer leaves", &IPCContext::xml, "xml",
         [this](YxDeviceIPCServer*, std::vector<int>& conns) { close(conns.back()); }, 1},
        {"a refused frame", &IPCContext::xml, "xml",
         [this](YxDeviceIPCServer*, std::vector<int>& conns) {
             client().order({{"op", "raw"}, {"conn", conns.back()}, {"text", std::string("<a></b>\0", 8)}});
             EXPECT_TRUE(closedByEngine(conns.back()));
         },
         1},
        {"stopped and started", &IPCContext::xml, "xml",
         [this](YxDeviceIPCServer* server, std::vector<int>&) {
             ui([&] {
                 server->stop();
                 EXPECT_EQ(server->start(0x7F000001), yx::kOk);
             });
         },
         YxAsyncDeviceServer::kMaxConnections},
        {"a network change", &IPCContext::binary, "binary",
         [this](YxDeviceIPCServer*, std::vector<int>&) {
             ui([&] { context->manager->restartServersHostedOnCurrentIp(); });
         },
         YxAsyncDeviceServer::kMaxConnections},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YxDeviceIPCServer* server = (*context).*row.server;
        std::vector<int> conns;
        while (conns.size() < YxAsyncDeviceServer::kMaxConnections)
            conns.push_back(connect(server, row.framing));
        ASSERT_TRUE(ask(conns.back(), "Event.GetFilter", list()).is_object());
        row.end(server, conns);
        ASSERT_TRUE(host.WaitFor([&] { return portOf(server) != 0; }));
        std::vector<int> next;
        for (size_t i = 0; i < row.freed; ++i) {
            next.push_back(connect(server, row.framing));
            EXPECT_TRUE(ask(next.back(), "Event.GetFilter", list()).is_object()) << "place " << i;
        }
        const int past = connect(server, row.framing);
        EXPECT_TRUE(closedByEngine(past)) << "the count holds";
        for (int conn : conns)
            close(conn);
        for (int conn : next)
            close(conn);
        close(past);
        ASSERT_TRUE(host.WaitFor([&] {
            const int fresh = connect(server, row.framing);
            const bool served = !closedByEngine(fresh, 50);
            close(fresh);
            return served;
        }));
    }
}

// A request that makes exactly the values a frame may make is served, in either framing.
TEST_F(IPCTest, AFrameWithinItsValueBudgetIsServed)
{
    startServers();
    const std::string binary =
        binaryListRequest("Event.GetFilter", 93, yx::ipc::kMaxPacketValues - 4, std::string(1, '\0'));
    const std::string xml = xmlListRequest("Event.GetFilter", 94, yx::ipc::kMaxPacketValues - 4);
    struct Row {
        YxDeviceIPCServer* IPCContext::*server;
        const char* framing;
        const std::string& frame;
        int id;
    } rows[] = {{&IPCContext::binary, "binary", binary, 93}, {&IPCContext::xml, "xml", xml, 94}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.framing);
        const int conn = connect((*context).*row.server, row.framing);
        client().order({{"op", "raw"},
                        {"conn", conn},
                        {"hex", hex(row.frame)},
                        {"asks", {{{"id", row.id}, {"cmd", "Event.GetFilter"}}}}});
        const json answer = waitFor(conn, {{"cmd", "Event.GetFilter"}}, 0, kLongestFrameMillis);
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer.value("id", 0), row.id);
        close(conn);
    }
}

}  // namespace
}  // namespace yx::test
