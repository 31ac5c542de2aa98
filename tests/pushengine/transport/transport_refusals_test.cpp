// What the engine refuses of the relay's units, and hostile units from the relay: each
// verdict as the relay sees it, and a ping after each, answered.
#include <gtest/gtest.h>

#include <random>

#include "relay_link.h"

using namespace yx::test;

namespace {

class Refusals : public RelayLink {
public:
    nlohmann::json to() const { return relayAddress(kDevice); }
    // The reason of the engine's next NACK from `since`, -1 when none comes.
    int nackAfter(size_t since, int timeoutMs = 3000)
    {
        const auto nack = relay.wait({{"kind", "nack"}, {"dir", "in"}}, timeoutMs, since);
        return nack ? (*nack)["entries"][0]["reason"].get<int>() : -1;
    }
    void expectPingAnswered(const std::string& what)
    {
        const size_t since = relay.eventCount();
        const auto id = relay.sendPing({{"flags", 0}, {"to", to()}});
        ASSERT_TRUE(id) << what;
        EXPECT_TRUE(relay.wait({{"kind", "ping"}, {"dir", "in"}, {"packet_id", *id}}, 5000, since)) << what;
    }
    size_t deliveries()
    {
        size_t n = 0;
        ui([&] { n = handler.deliveries.size(); });
        return n;
    }
};

}  // namespace

TEST_F(Refusals, EachRefusalWithItsReason)
{
    struct Case {
        const char* what;
        std::function<void(Refusals&)> setUp;
        nlohmann::json data;
        int reason;  // -1: silent
    };
    auto keyedEngine = [](Refusals& t) { t.ui([&] { t.settings.setPeer(kRelay.getHostId(), {64}, kLinkKey); }); };
    auto keylessEngine = [](Refusals& t) { t.ui([&] { t.settings.setPeer(kRelay.getHostId(), {}, Bytes()); }); };
    auto none = [](Refusals&) {};
    const Case cases[] = {
        {"out of order", none, {{"flags", 0x009}, {"sequence", 5}}, 64},
        {"fragment", none, {{"flags", 0x002}}, 32},
        {"unknown codec", none, {{"flags", 0x001}, {"descriptor", "0130"}, {"encoded", "00000000"}}, 48},
        {"descriptor ending in E0", none, {{"flags", 0x001}, {"descriptor", "01e0"}, {"encoded", "0000"}}, 50},
        {"no key, unknown endpoint", none, {{"flags", 0x001}, {"chain", {64}}, {"key", hexOf(kLinkKey)}}, 26},
        {"no key, known endpoint", keylessEngine, {{"flags", 0x010}, {"chain", {64}}, {"key", hexOf(kLinkKey)}}, 49},
        {"unencrypted from a keyed peer", keyedEngine, {{"flags", 0x001}, {"chain", nlohmann::json::array()}}, 49},
        {"unencrypted, unasked", keyedEngine, {{"flags", 0x000}, {"chain", nlohmann::json::array()}}, -1},
        {"no handler",
         [](Refusals& t) { t.ui([&] { t.mux->setDefaultContentHandler(nullptr); }); },
         {{"flags", 0x001}},
         24},
        {"connectors blocked",
         [](Refusals& t) { t.ui([&] { t.mux->setConnectorsAllowed(false); }); },
         {{"flags", 0x001}},
         24},
    };
    for (const Case& c : cases) {
        ui([&] {
            buildMultiplexer();
            settings.endpoints.clear();
        });
        c.setUp(*this);
        const size_t before = deliveries(), since = relay.eventCount();
        nlohmann::json data = c.data;
        data["content"] = 256;
        data["command"] = 2;
        data["to"] = to();
        ASSERT_TRUE(relay.sendData(data)) << c.what;
        EXPECT_EQ(nackAfter(since, c.reason < 0 ? 300 : 3000), c.reason) << c.what;
        EXPECT_EQ(deliveries(), before) << c.what;
        expectPingAnswered(c.what);
    }
}

TEST_F(Refusals, AllowedUnencryptedCommandsAndTheSequenceReset)
{
    ui([&] {
        settings.setPeer(kRelay.getHostId(), {64}, kLinkKey);
        mux->allowUnencryptedContent(256, 2);
    });
    ASSERT_TRUE(relay.sendData(
        {{"content", 256}, {"command", 2}, {"flags", 0x001}, {"chain", nlohmann::json::array()}, {"to", to()}}));
    ASSERT_TRUE(waitFor([&] { return deliveries() == 1; }));
    ui([&] { settings.endpoints.clear(); });
    for (int sequence : {0x8005, 6, 7}) {
        const size_t before = deliveries();
        ASSERT_TRUE(
            relay.sendData({{"content", 256}, {"command", 2}, {"flags", 0x008}, {"sequence", sequence}, {"to", to()}}));
        ASSERT_TRUE(waitFor([&] { return deliveries() == before + 1; })) << sequence;
    }
}

TEST_F(Refusals, ConnectorsBlockedLetContentOneOnInstanceZeroThrough)
{
    ui([&] { mux->setConnectorsAllowed(false); });
    ASSERT_TRUE(relay.sendData({{"content", 1}, {"command", 1}, {"to", to()}}));
    ASSERT_TRUE(waitFor([&] { return deliveries() == 1; }));
    const size_t since = relay.eventCount();
    ASSERT_TRUE(relay.sendData(
        {{"content", 1}, {"command", 1}, {"flags", 0x001}, {"to", relayAddress(YxTransportAddress(kDevice, 2))}}));
    EXPECT_EQ(nackAfter(since), 24);
}

// With an input buffer of 1,000 bytes: a 5,000-byte DATA is skipped and refused with 22 and
// its own id, a 1,029-byte STATUS skipped silently.
TEST_F(Refusals, PacketsPastTheMaximumAreSkipped)
{
    ui([&] {
        settings.profile.putInt(202, 1000);
        buildMultiplexer();
        EXPECT_EQ(mux->getMaximumPacketSize(), 1000u);
    });
    size_t since = relay.eventCount();
    const auto id = relay.sendData(
        {{"content", 256}, {"command", 2}, {"flags", 0x001}, {"object", hexOf(Bytes(5000 - 34, 'x'))}, {"to", to()}});
    ASSERT_TRUE(id);
    const auto nack = relay.wait({{"kind", "nack"}, {"dir", "in"}}, 5000, since);
    ASSERT_TRUE(nack);
    EXPECT_EQ((*nack)["entries"][0]["reason"], 22);
    EXPECT_EQ((*nack)["entries"][0]["packet_id"], *id);
    since = relay.eventCount();
    std::vector<int> ids(500, 0);
    ASSERT_TRUE(relay.sendStatus({{"flags", 0x02}, {"ids", ids}, {"to", to()}}));
    EXPECT_EQ(nackAfter(since, 300), -1);
    expectPingAnswered("after the status");
    EXPECT_EQ(deliveries(), 0u);
}

// The relay writes its units in random pieces, down to single bytes: the same deliveries.
TEST_F(Refusals, UnitsSplitAtRandomGiveTheSameEvents)
{
    auto run = [&](int split) {
        relay.require({{"op", "switch"}, {"split", split}});
        ui([&] {
            handler.deliveries.clear();
            buildMultiplexer();
        });
        for (int i = 0; i < 6; ++i)
            relay.sendData({{"content", 256},
                            {"command", i},
                            {"flags", i % 2},
                            {"object", hexOf(Bytes(i * 300, 'a' + i))},
                            {"to", to()}});
        expectPingAnswered("split " + std::to_string(split));
        std::string events;
        ui([&] {
            for (const Delivery& d : handler.deliveries)
                events += std::to_string(d.commandId) + ":" + std::to_string(d.payload.size()) + ";";
        });
        return events;
    };
    const std::string whole = run(0);
    EXPECT_EQ(whole, "0:0;1:300;2:600;3:900;4:1200;5:1500;");
    EXPECT_EQ(run(1), whole);
    EXPECT_EQ(run(7), whole);
    EXPECT_EQ(run(500), whole);
}

// Seeded hostile units: short headers, bad versions and opcodes, inner lengths past the
// packet, unknown contents and commands. No crash, no read past a packet (ASan and UBSan
// watch), the verdicts expected, and the ping after each answered.
TEST_F(Refusals, SeededHostileUnits)
{
    for (int size = 0; size < 25; ++size) {
        const size_t since = relay.eventCount();
        relay.require({{"op", "unit"}, {"opcode", 0}, {"size", size}, {"body", ""}, {"to", to()}});
        const auto nack = relay.wait({{"kind", "nack"}, {"dir", "in"}}, 5000, since);
        ASSERT_TRUE(nack) << size;
        EXPECT_EQ((*nack)["entries"][0]["reason"], 65) << size;
        EXPECT_EQ((*nack)["entries"][0]["packet_id"], 0) << size;
        expectPingAnswered("size " + std::to_string(size));
    }
    struct Case {
        const char* what;
        nlohmann::json unit;
        int reason;
    } cases[] = {
        {"version 2", {{"op", "unit"}, {"opcode", 0}, {"version", 2}, {"body", "0001000400"}}, 0},
        {"opcode 9", {{"op", "unit"}, {"opcode", 9}, {"body", "0001"}}, 1},
        {"descriptor past the packet",
         {{"op", "data"}, {"flags", 0x001}, {"descriptor", "c82040"}, {"encoded", ""}},
         50},
        {"ping under its fixed part", {{"op", "unit"}, {"opcode", 3}, {"body", "0004"}}, -1},
        {"status under its fixed part", {{"op", "unit"}, {"opcode", 5}, {"body", "0004"}}, -1},
        {"status list past the packet", {{"op", "unit"}, {"opcode", 5}, {"body", "0004000201"}}, -1},
        {"nack short of an entry", {{"op", "unit"}, {"opcode", 2}, {"body", "0001020304"}}, -1},
        {"ack of one byte", {{"op", "unit"}, {"opcode", 1}, {"body", "01"}}, -1},
        {"content 0", {{"op", "data"}, {"content", 0}, {"command", 9}, {"flags", 0x001}}, -1},
        {"content 0xFFFF", {{"op", "data"}, {"content", 0xFFFF}, {"command", 0xFFFF}, {"flags", 0x001}}, -1},
        {"unnamed content", {{"op", "data"}, {"content", 999}, {"command", 4242}, {"flags", 0x010}}, -1},
    };
    for (const Case& c : cases) {
        nlohmann::json unit = c.unit;
        unit["to"] = to();
        if (unit["op"] == "data" && !unit.contains("content")) {
            unit["content"] = 256;
            unit["command"] = 2;
        }
        const size_t since = relay.eventCount();
        relay.require(unit);
        EXPECT_EQ(nackAfter(since, c.reason < 0 ? 300 : 3000), c.reason) << c.what;
        expectPingAnswered(c.what);
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
    // Raw units are recorded as sent by no one, so the relay cannot judge answers to them:
    // from here on only the link's survival counts.
    judgeAtTearDown = false;
    std::mt19937 rng(3838);
    for (int round = 0; round < 60; ++round) {
        Bytes body(rng() % 40, '\0');
        for (char& b : body)
            b = static_cast<char>(rng());
        relay.require({{"op", "unit"}, {"opcode", static_cast<int>(rng() % 6)}, {"body", hexOf(body)}, {"to", to()}});
        expectPingAnswered("round " + std::to_string(round));
    }
}
