// The receive side on its own: slices in, packets out, whatever the bytes.
#include <libxml/xmlIO.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ipc/event_records.h"
#include "parser_fixture.h"

namespace im::test {

using namespace Yx::ADAPTER;

std::string Packet(const std::string& cmd, int type, const std::string& data, const std::string& extra)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><yx-int-map>"
           "<yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>" +
           cmd + "</yx-string></yx-entry><yx-entry key=\"1077259\" key-name=\"ipc_type\"><yx-int>" +
           std::to_string(type) + "</yx-int></yx-entry><yx-entry key=\"1077262\" key-name=\"ipc_data\">" + data +
           "</yx-entry>" + extra + "</yx-int-map>" + std::string(1, '\0');
}

namespace {

const std::string kRoster =
    "<yx-list><yx-int-map><yx-entry key=\"1078278\" key-name=\"im_userId\"><yx-string>amy</yx-string></yx-entry>"
    "</yx-int-map></yx-list>";

TEST(Parser, AStreamReadRosterIsDelivered)
{
    ParserRig rig;
    rig.Feed(Packet("IM.GetRoster", 1, kRoster));
    Received answer(rig.responses.Take(YX_API_IM_GETROSTER, std::chrono::milliseconds(0)));
    ASSERT_TRUE(answer);
    const auto& roster = *static_cast<yxGetRosterResp*>(answer->ipc_data);
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].im_userId, "amy");
}

const std::string kGoodEvent =
    Packet("Event.IMGatewayStatus", 2,
           "<yx-int-map><yx-entry key=\"1077272\" key-name=\"ipc_dcAccountId\"><yx-short>3</yx-short></yx-entry>"
           "<yx-entry key=\"1077278\" key-name=\"ipc_dcData\"><yx-int-map><yx-entry key=\"1078290\" "
           "key-name=\"im_gatewayStatus\"><yx-int>4</yx-int></yx-entry></yx-int-map></yx-entry></yx-int-map>");

std::string Nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<yx-list>";
        close += "</yx-list>";
    }
    return Packet("Event.IMGatewayStatus", 2, open + close);
}

std::string WithDoctype(const std::string& doctype, const std::string& body)
{
    return "<?xml version=\"1.0\"?>" + doctype +
           "<yx-int-map><yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>Event.IMNewMessage</yx-string>"
           "</yx-entry><yx-entry key=\"1077259\" key-name=\"ipc_type\"><yx-int>2</yx-int></yx-entry>"
           "<yx-entry key=\"1077262\" key-name=\"ipc_data\"><yx-int-map><yx-entry key=\"1077278\" "
           "key-name=\"ipc_dcData\"><yx-int-map><yx-entry key=\"1078298\" key-name=\"im_body\"><yx-string>" +
           body + "</yx-string></yx-entry></yx-int-map></yx-entry></yx-int-map></yx-entry></yx-int-map>" +
           std::string(1, '\0');
}

struct Hostile {
    const char* name;
    std::string bytes;
};

std::vector<Hostile> HostileRows(const std::string& secretFile)
{
    const std::string laughs =
        "<!DOCTYPE yx-int-map [<!ENTITY a \"lol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";
    return {
        {"not well-formed",
         "<yx-int-map><yx-entry key=\"1077258\"><yx-string>IM.Send</yx-entry>" + std::string(1, '\0')},
        {"a second root", kGoodEvent.substr(0, kGoodEvent.size() - 1) + "<yx-int-map/>" + std::string(1, '\0')},
        {"nested entities", WithDoctype(laughs, "&d;")},
        {"an external entity naming a file",
         WithDoctype("<!DOCTYPE yx-int-map [<!ENTITY e SYSTEM \"file://" + secretFile + "\">]>", "&e;")},
        {"an external document type", WithDoctype("<!DOCTYPE yx-int-map SYSTEM \"file://" + secretFile + "\">", "x")},
        {"10,000 nested lists", Nested(10000)},
        {"an unknown command", Packet("Event.NoSuchEvent", 2, "<yx-null/>")},
        {"an unknown group", Packet("Nothing.GetRoster", 1, "<yx-null/>")},
        {"no command", "<yx-int-map/>" + std::string(1, '\0')},
        {"an answer of type 7", Packet("IM.GetRoster", 7, "<yx-null/>")},
        {"the answer to the first packet", Packet("Event.SetFilter", 1, "<yx-null/>")},
        {"an answer to a command without reader", Packet("Device.HasFeature", 1, "<yx-bool>true</yx-bool>")},
        {"an event of a command", Packet("IM.GetRoster", 2, "<yx-null/>")},
        {"a lone NUL", std::string(1, '\0')},
        {"bytes that are not UTF-8", Packet("Event.IMGatewayStatus", 2, "<yx-string>\xFF\xFE</yx-string>")},
    };
}

// Every name the XML library is asked to open while it is alive (nothing is opened through it).
class OpenAttempts {
public:
    OpenAttempts() { xmlRegisterInputCallbacks(Match, nullptr, nullptr, nullptr); }
    ~OpenAttempts()
    {
        xmlPopInputCallbacks();
        names().clear();
    }
    static std::vector<std::string>& names()
    {
        static std::vector<std::string> asked;
        return asked;
    }

private:
    static int Match(const char* name)
    {
        names().emplace_back(name != nullptr ? name : "");
        return 0;
    }
};

TEST(Parser, HostilePacketsAreDroppedAndTheNextGoodOneIsTaken)
{
    OpenAttempts opened;
    const std::string secret = ::testing::TempDir() + "im_ipc_secret-" + std::to_string(::getpid()) + ".txt";
    {
        FILE* file = std::fopen(secret.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("TOP-SECRET-MARKER", file);
        std::fclose(file);
    }
    for (const Hostile& row : HostileRows(secret)) {
        SCOPED_TRACE(row.name);
        ParserRig rig;
        rig.Feed(row.bytes);
        rig.Feed(kGoodEvent);
        EXPECT_EQ(OpenAttempts::names(), std::vector<std::string>{});
        EXPECT_EQ(rig.responses.Count(), 0u);
        ASSERT_EQ(rig.events.Commands(), std::vector<int>{YX_API_EVENT_IMGATEWAYSTATUS});
        Received good(rig.events.Take());
        EXPECT_EQ(static_cast<yxEvtIMGatewayStatus*>(good->ipc_data)->im_gatewayStatus, 4);
    }
    std::remove(secret.c_str());
}

TEST(Parser, APacketWithoutNulIsCutAtTheCapAndReadingResumesAfterIt)
{
    ParserRig rig;
    const std::string chunk(8191, 'x');
    const std::size_t total = 64u << 20;
    std::size_t peak = 0;
    for (std::size_t fed = 0; fed < total; fed += chunk.size()) {
        rig.Feed(chunk);
        peak = std::max(peak, rig.Parse().Parser().pXmlBuffer.capacity());
    }
    EXPECT_LE(peak, 2 * CYxParse::kMaxPacketBytes);
    rig.Feed(std::string(1, '\0') + kGoodEvent);
    EXPECT_EQ(rig.events.Commands(), std::vector<int>{YX_API_EVENT_IMGATEWAYSTATUS});
}

TEST(Parser, PacketsInAnyPiecesArriveOnceInOrder)
{
    const std::string second = Packet("Event.IMOperationMode", 2,
                                      "<yx-int-map><yx-entry key=\"1078291\" key-name=\"im_operationMode\">"
                                      "<yx-short>2</yx-short></yx-entry></yx-int-map>");
    const std::string stream = kGoodEvent + std::string(1, '\0') + second + kGoodEvent;
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{124}, std::size_t{8191}, stream.size()}) {
        SCOPED_TRACE(piece);
        ParserRig rig;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            rig.Feed(stream.substr(at, piece));
        }
        EXPECT_EQ(rig.events.Commands(), (std::vector<int>{YX_API_EVENT_IMGATEWAYSTATUS, YX_API_EVENT_IMOPERATIONMODE,
                                                           YX_API_EVENT_IMGATEWAYSTATUS}));
    }
}

TEST(Parser, AStreamPassAfterABrokenOneStartsClean)
{
    ParserRig rig;
    // Broken in the middle of a roster: the stream state must not leak into the next pass.
    rig.Feed(Packet("IM.GetRoster", 1, "<yx-list><yx-int-map><yx-entry key=\"1078278\"><yx-string>a"));
    rig.Feed(Packet("IM.GetRoster", 1, kRoster));
    Received answer(rig.responses.Take(YX_API_IM_GETROSTER, std::chrono::milliseconds(0)));
    ASSERT_TRUE(answer);
    const auto& roster = *static_cast<yxGetRosterResp*>(answer->ipc_data);
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].im_userId, "amy");
    EXPECT_EQ(rig.responses.Count(), 0u);
}

// What a stream pass reports, in order: "start name depth key" and "text key depth value".
std::vector<std::string> StreamTrace(CSaxParser& sax, const std::string& text)
{
    std::vector<std::string> trace;
    sax.Parse(
        text, "IM.GetRoster",
        [&](const char* name, int depth, int key) {
            trace.push_back("start " + std::string(name) + " " + std::to_string(depth) + " " + std::to_string(key));
        },
        [&](int key, const char* value, int length, int depth) {
            trace.push_back("text " + std::to_string(key) + " " + std::to_string(depth) + " " +
                            (value != nullptr ? std::string(value, static_cast<std::size_t>(length)) : "(null)"));
        });
    return trace;
}

TEST(Parser, AStreamPassIsTheSameWhateverThePassBeforeItMet)
{
    const std::string good = Packet("IM.GetRoster", 1, kRoster);
    const std::string text = good.substr(0, good.size() - 1);
    CSaxParser fresh;
    const std::vector<std::string> expected = StreamTrace(fresh, text);
    ASSERT_FALSE(expected.empty());
    // Each cut stops a pass at another depth and in another state (inside the command text,
    // inside the data, inside a value).
    for (std::size_t cut : {text.find("IM.Get") + 3, text.find("amy") + 1, text.find("</yx-list>"), text.size() - 5}) {
        SCOPED_TRACE(cut);
        CSaxParser reused;
        StreamTrace(reused, text.substr(0, cut));
        EXPECT_EQ(StreamTrace(reused, text), expected);
    }
}

TEST(Parser, PendingAnswersAreDroppedFinalOnesDelivered)
{
    struct Case {
        const char* name;
        std::string extra;
        bool delivered;
    };
    const std::string queued =
        "<yx-entry key=\"1077263\" key-name=\"ipc_result\"><yx-err code=\"0\" result=\"65539\"/>"
        "</yx-entry>";
    const Case cases[] = {
        {"queued with task 12", queued + "<yx-entry key=\"1077264\"><yx-int>12</yx-int></yx-entry>", false},
        {"queued without task", queued, true},
        {"final with task 12",
         "<yx-entry key=\"1077263\" key-name=\"ipc_result\"><yx-err code=\"0\" result=\"0\"/></yx-entry>"
         "<yx-entry key=\"1077264\"><yx-int>12</yx-int></yx-entry>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParserRig rig;
        rig.Feed(Packet("IM.Send", 1, "<yx-null/>", c.extra));
        EXPECT_EQ(rig.responses.Count(), c.delivered ? 1u : 0u);
    }
}

TEST(Parser, UntakenPacketsAreReleased)
{
    // A blocking client with nobody waiting, and a full event queue: nothing leaks (the
    // sanitizer's leak check judges), the queue keeps the newest.
    ParserRig rig(false);
    rig.Feed(Packet("IM.Send", 1, "<yx-null/>"));
    for (int i = 0; i < 15; ++i) {
        rig.Feed(Packet("Event.IMOperationMode", 2,
                        "<yx-int-map><yx-entry key=\"1077272\" key-name=\"ipc_dcAccountId\"><yx-short>" +
                            std::to_string(i) + "</yx-short></yx-entry></yx-int-map>"));
    }
    ASSERT_EQ(rig.workspace.pQueue->getQueCount(), 10);
    Received oldest(rig.workspace.pQueue->Dequeue());
    EXPECT_EQ(static_cast<yxEvtIMOperationMode*>(oldest->ipc_data)->ipc_dcAccountId, 5);
}

TEST(Parser, TheInternalEventGoesOnlyToAnEventCallback)
{
    ParserRig rig;
    rig.Parse().FireInternalEvent(YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED);
    Received internal(rig.events.Take(YX_API_EVENT_INTERNAL, std::chrono::milliseconds(0)));
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->ipc_err_result, 1);
    ParserRig queued(false);
    queued.Parse().FireInternalEvent(YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED);
    EXPECT_EQ(queued.workspace.pQueue->getQueCount(), 0);
}

}  // namespace
}  // namespace im::test
