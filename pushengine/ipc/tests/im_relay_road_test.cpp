// The road an IM application sees: the test relay's IM gateway sends an online account its
// buddy's messages while a client listens on the engine's binary port; the client hears each
// one, in the order sent, formatted with its links, and reads the thread back as sent.
#include <chrono>
#include <thread>

#include "im_service_fixture.h"
#include "loopback_ipc.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/instant_messaging_adapter.h"

namespace yx::test {
namespace {

// The IM service's account with the engine's IPC servers beside it, as the platform context
// starts them: the IM and Event adapters behind a binary server, here on the loopback.
class IMRelayOverIPC : public WithJudgingClient<IMService> {
protected:
    void SetUp() override
    {
        WithJudgingClient::SetUp();
        if (HasFatalFailure())
            return;
        violationsBefore_ = client().violations().size();
        uint16_t port = 0;
        ui([&] {
            // The account's files in the device's home, as the platform keeps them: without a
            // folder the test context names a file by its bare name, which the device's file
            // system does not open, and no message would be stored.
            ctx().dataFolder = u"/Home/";
            port = ipc_.start(ctx(), {new YxDeviceIPCInstantMessagingAdapter(context.get()),
                                      new YxDeviceIPCEventAdapter(context.get())});
        });
        ASSERT_NE(port, 0);
        conn = LoopbackIPC::connect(client(), port);
    }
    void TearDown() override
    {
        ui([&] { ipc_.stop(ctx()); });
        EXPECT_EQ(client().violations().size(), violationsBefore_) << client().violations().dump(1);
        WithJudgingClient::TearDown();
    }
    // The packets of the command heard since `since`, settling until `count` came (or a bound).
    json heard(const std::string& cmd, size_t since, size_t count)
    {
        json found = json::array();
        for (int tries = 0; tries < 200 && found.size() < count; ++tries) {
            settle();
            found = json::array();
            const json packets = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}})["packets"];
            for (const json& packet : packets)
                if (packet["cmd"] == cmd)
                    found.push_back(packet);
        }
        return found;
    }

    int conn = 0;

private:
    size_t violationsBefore_ = 0;
    LoopbackIPC ipc_;
};

TEST_F(IMRelayOverIPC, TheGatewaysMessagesReachTheClientAndItsThreadFormattedWithTheirLinks)
{
    goOnline();
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value());
    const std::vector<std::string> bodies = {
        "\xEB\xA9\x94\xEC\x8B\x9C\xEC\xA7\x80 \xF0\x9F\x98\x80",
        "see www.example.com\r\n\r\nbye",
        "",
    };
    const size_t since = client().order({{"op", "packets"}, {"conn", conn}})["packets"].size();
    const nlohmann::json send = {
        {{"messages", {{"sender", "buddy@im"}, {"bodies", bodies}, {"start", 1767225600000LL}}}}};
    const auto sent = relay.require({{"op", "im"}, {"send", send}});
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ((*sent)["sent"], 3);

    const json events = heard("Event.IMNewMessage", since, bodies.size());
    ASSERT_EQ(events.size(), bodies.size()) << client().order({{"op", "packets"}, {"conn", conn}}).dump();
    const std::vector<std::string> shown = {bodies[0], "see www.example.com\rbye", ""};
    const size_t links[] = {0, 1, 0};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(valueAt(events[i]["data"], 0x107018), shortOf(id));
        const json message = valueAt(events[i]["data"], 0x10701E);
        EXPECT_EQ(valueAt(message, 0x10741A).value("v", "<none>"), shown[i]) << i;
        EXPECT_EQ(valueAt(message, 0x107038).value("v", json::array()).size(), links[i]) << message.dump();
        EXPECT_EQ(valueAt(message, 0x107415).value("v", ""), "buddy@im");
    }

    // Read back, the thread holds each message as received, and formatted as its event was.
    const json plain = client().ask(conn, "IM.GetMessageThread", list({shortOf(id), str("buddy@im")}));
    const json formatted = client().ask(conn, "IM.GetMessageThreadWithLinks", list({shortOf(id), str("buddy@im")}));
    const json stored = plain["data"].value("v", json::array());
    const json read = formatted["data"].value("v", json::array());
    ASSERT_EQ(stored.size(), bodies.size()) << plain.dump();
    ASSERT_EQ(read.size(), bodies.size()) << formatted.dump();
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(valueAt(stored[i], 0x10741A).value("v", "<none>"), bodies[i]) << i;
        EXPECT_EQ(valueAt(stored[i], 0x107415).value("v", ""), "buddy@im") << i;
        EXPECT_EQ(valueAt(read[i], 0x10741A).value("v", "<none>"), shown[i]) << i;
        EXPECT_EQ(valueAt(read[i], 0x107038).value("v", json::array()).size(), links[i]) << read[i].dump();
    }
}

// A burst of the gateway's messages, the engine's clock running at the real pace: all of them
// reach the client within a second or so of that clock, in the order sent, however many units
// the link delivered at once.
TEST_F(IMRelayOverIPC, ABurstOfMessagesKeepsPaceWithTheRealClock)
{
    constexpr int kBurst = 40;
    goOnline();
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value());
    std::vector<std::string> bodies;
    for (int i = 0; i < kBurst; ++i)
        bodies.push_back("\xEB\xA9\x94 " + std::to_string(i));
    const size_t since = client().order({{"op", "packets"}, {"conn", conn}})["packets"].size();
    const auto sent = relay.require(
        {{"op", "im"},
         {"send", {{{"messages", {{"sender", "buddy@im"}, {"bodies", bodies}, {"start", 1767225600000LL}}}}}}});
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ((*sent)["sent"], kBurst);

    // The engine's clock held while the burst crosses the loopback, then turned as the real one
    // turns for a second and a half.
    for (int turn = 0; turn < 50; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        advance(0);
    }
    for (int turn = 0; turn < 150; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        advance(10);
    }
    std::vector<std::string> shown;
    const json packets = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}})["packets"];
    for (const json& packet : packets)
        if (packet["cmd"] == "Event.IMNewMessage")
            shown.push_back(valueAt(valueAt(packet["data"], 0x10701E), 0x10741A).value("v", "<none>"));
    EXPECT_EQ(shown, bodies);
}

}  // namespace
}  // namespace yx::test
