// The engine's relay link against the test relay: what the engine sends, the relay decodes
// and judges; what the relay sends, the engine decodes, dispatches and answers.
#include <gtest/gtest.h>

#include "relay_link.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"

using namespace yx::test;

namespace {

YxIntArrayMap sampleRecord()
{
    YxIntArrayMap record;
    record.putInt(1, 42);
    record.put(2, YxString(u"relay link"));
    record.putShort(3, 7);
    return record;
}

class TransportLink : public RelayLink {
public:
    nlohmann::json engineAddress() const { return relayAddress(kDevice); }
    // A DATA send with the observer; returns its packet id.
    uint16_t sendObserved(uintptr_t token)
    {
        uint16_t id = 0;
        ui([&] {
            id = settings.nextPacketId;
            EXPECT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(token), false, false, 1, false,
                                    false, nullptr),
                      yx::kOk);
        });
        EXPECT_TRUE(relay.wait({{"kind", "data"}, {"dir", "in"}, {"packet_id", id}}));
        return id;
    }
    bool observedCount(size_t count)
    {
        return waitFor([&] { return observed().size() >= count; });
    }
};

}  // namespace

// Every chain the engine may send through, encryption off, ordered and with triggers: the
// relay decodes each to the record sent and finds nothing to fault.
TEST_F(TransportLink, DataThroughEveryChainReachesTheRelayAsTheRecordSent)
{
    struct Case {
        std::vector<int16_t> chain;
        bool noEncryption, ordered, trigger, urgent;
    } cases[] = {
        {{}, false, false, false, false},           {{32}, false, false, false, false},
        {{32, 64}, false, false, false, false},     {{32, 64, 97}, false, false, false, false},
        {{32, 64, 96}, false, false, false, false}, {{32, 64, 97}, true, false, false, false},
        {{32, 64, 97}, false, true, false, false},  {{32, 64, 97}, false, true, true, true},
    };
    const TypedObject record(sampleRecord());
    for (const Case& c : cases) {
        shareEndpoint(c.chain, c.chain.empty() ? Bytes() : kLinkKey);
        const size_t since = relay.eventCount();
        ui([&] {
            EXPECT_EQ(mux->sendData(0, &kRelay, 256, 2, const_cast<TypedObject*>(&record), nullptr, nullptr, c.ordered,
                                    c.noEncryption, 2, c.trigger, c.urgent, nullptr),
                      yx::kOk);
        });
        const auto event = relay.wait({{"kind", "data"}, {"dir", "in"}}, 5000, since);
        ASSERT_TRUE(event) << c.chain.size();
        EXPECT_EQ((*event)["object"], hexOf(record.bytes()));
        EXPECT_FALSE((*event)["record"].is_null());
        bool encrypted = !c.noEncryption;
        for (int16_t id : {int16_t{64}})
            encrypted = encrypted && std::find(c.chain.begin(), c.chain.end(), id) != c.chain.end();
        EXPECT_EQ((*event)["encrypted"], encrypted);
        const unsigned flags = (*event)["flags"];
        EXPECT_EQ((flags & 0x008) != 0, c.ordered);
        EXPECT_EQ((flags & 0x040) != 0, c.trigger);
        EXPECT_EQ((flags & 0x100) != 0, c.urgent);
        EXPECT_EQ(relay.violations(since), nlohmann::json::array());
    }
}

TEST_F(TransportLink, RelayDataReachesTheHandlerMarkedEncryptedJustWith64)
{
    const TypedObject record(sampleRecord());
    const std::vector<std::vector<int16_t>> chains{{}, {32}, {32, 64}, {32, 64, 97}, {32, 64, 96}, {97}};
    ui([&] { mux->allowUnencryptedContent(256, -1); });  // the chains without 64
    for (const auto& chain : chains) {
        shareEndpoint(chain, chain.empty() ? Bytes() : kLinkKey);
        size_t before = 0;
        ui([&] { before = handler.deliveries.size(); });
        ASSERT_TRUE(relay.sendData(
            {{"content", 256}, {"command", 2}, {"object", hexOf(record.bytes())}, {"to", engineAddress()}}));
        ASSERT_TRUE(deliveredCount(before + 1)) << chain.size();
        ui([&] {
            const Delivery& d = handler.deliveries.back();
            EXPECT_EQ(d.payload, record.bytes());
            EXPECT_EQ(d.encrypted, std::find(chain.begin(), chain.end(), 64) != chain.end()) << chain.size();
        });
    }
}

TEST_F(TransportLink, AnAckANackAndSilenceEachGiveOneReport)
{
    sendObserved(1);
    ASSERT_TRUE(observedCount(1));
    relay.require({{"op", "switch"}, {"ack", "nack"}, {"reason", 23}});
    sendObserved(2);
    ASSERT_TRUE(observedCount(2));
    relay.require({{"op", "switch"}, {"ack", "never"}});
    sendObserved(3);
    advance(120000);
    EXPECT_EQ(observed().size(), 2u);
    advance(1);
    EXPECT_EQ(observed(), (std::vector<std::string>{"succeeded:1", "failed:2:23", "timedOut:3"}));
}

TEST_F(TransportLink, APackRestartsTheWait)
{
    relay.require({{"op", "switch"}, {"ack", "never"}});
    const uint16_t id = sendObserved(1);
    advance(100000);
    relay.require({{"op", "pack"}, {"ids", {id}}, {"to", engineAddress()}});
    ASSERT_TRUE(waitFor([&] { return traffic.keepalives.empty(); }));
    host.RunUntilIdle();
    advance(100000);
    EXPECT_TRUE(observed().empty());
    advance(20001);
    EXPECT_EQ(observed(), (std::vector<std::string>{"timedOut:1"}));
}

TEST_F(TransportLink, ARequestsAckThenItsResponseWithTheToken)
{
    uint16_t id = 0;
    ui([&] {
        id = settings.nextPacketId;
        EXPECT_EQ(mux->sendRequest(0, &kRelay, 4, 1, nullptr, &observer, tokenOf(7), false, 1, false, nullptr),
                  yx::kOk);
    });
    ASSERT_TRUE(relay.wait({{"kind", "data"}, {"dir", "in"}, {"packet_id", id}}));
    relay.require({{"op", "ack"}, {"ids", {id}}, {"to", engineAddress()}});
    ASSERT_TRUE(observedCount(1));
    ASSERT_TRUE(relay.sendData({{"content", 4},
                                {"command", 2},
                                {"object", "0102"},
                                {"flags", 0x020},
                                {"packet_id", id},
                                {"to", engineAddress()}}));
    ASSERT_TRUE(deliveredCount(1));
    ui([&] {
        EXPECT_EQ(handler.deliveries[0].kind, "response");
        EXPECT_EQ(handler.deliveries[0].token, tokenOf(7));
        EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:7"}));
        EXPECT_FALSE(mux->hasPendingData());
    });
}

TEST_F(TransportLink, UnansweredDataGetsAPackEveryTenSecondsAndIsDroppedAfterHalfAnHour)
{
    ASSERT_TRUE(relay.sendData({{"content", 256}, {"command", 2}, {"flags", 0x001}, {"to", engineAddress()}}));
    ASSERT_TRUE(deliveredCount(1));
    void* token = nullptr;
    ui([&] { token = handler.deliveries[0].token; });
    size_t packs = 0;
    for (long long elapsed = 10001; elapsed <= 1800000; elapsed += 10001) {
        const size_t since = relay.eventCount();
        advance(10001);
        ASSERT_TRUE(relay.wait({{"kind", "pack"}, {"dir", "in"}}, 5000, since)) << elapsed;
        ++packs;
    }
    EXPECT_EQ(packs, 179u);
    advance(1800001 - 179 * 10001);
    bool live = true;
    ui([&] { live = mux->receivedPacketExists(token); });
    EXPECT_FALSE(live);
}

TEST_F(TransportLink, PingsReturnWithTheResponseFlag)
{
    for (unsigned flags : {0x00u, 0x04u, 0x02u}) {
        const size_t since = relay.eventCount();
        nlohmann::json ping{{"flags", flags}, {"to", engineAddress()}};
        if (flags & 0x02)
            ping["routes"] = {relayAddress(kRelay), relayAddress(kDevice)};
        const auto id = relay.sendPing(ping);
        ASSERT_TRUE(id);
        const auto reply = relay.wait({{"kind", "ping"}, {"dir", "in"}, {"packet_id", *id}}, 5000, since);
        ASSERT_TRUE(reply) << flags;
        EXPECT_EQ((*reply)["flags"], flags | 0x01);
        EXPECT_EQ((*reply)["size"], 29);
    }
}

TEST_F(TransportLink, StatusRequestsAreAnsweredWithTheOwedIds)
{
    ASSERT_TRUE(relay.sendData({{"content", 256}, {"command", 2}, {"flags", 0x001}, {"to", engineAddress()}}));
    ASSERT_TRUE(relay.sendData({{"content", 256}, {"command", 3}, {"flags", 0x010}, {"to", engineAddress()}}));
    ASSERT_TRUE(deliveredCount(2));
    const size_t since = relay.eventCount();
    const auto id = relay.sendStatus({{"flags", 0x06}, {"to", engineAddress()}});
    ASSERT_TRUE(id);
    const auto answer = relay.wait({{"kind", "status"}, {"dir", "in"}, {"packet_id", *id}}, 5000, since);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["flags"], 0x0A);
    EXPECT_EQ((*answer)["size"], 29 + 2 * 2);
    EXPECT_EQ((*answer)["ids"].size(), 2u);
}

TEST_F(TransportLink, AStatusResponseTimesOutUnlistedDeliveriesOlderThan500ms)
{
    relay.require({{"op", "drop"}, {"dir", "in"}, {"count", 1}});
    ui([&] {
        EXPECT_EQ(
            mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
            yx::kOk);
    });
    ASSERT_TRUE(relay.wait({{"kind", "data"}, {"dir", "in"}, {"dropped", true}}));
    advance(600);
    ui([&] { EXPECT_EQ(mux->sendStatus(0, &kRelay, &observer, tokenOf(9), true, false, false), yx::kOk); });
    ASSERT_TRUE(observedCount(2));
    EXPECT_EQ(observed(), (std::vector<std::string>{"timedOut:1", "succeeded:9"}));
}

TEST_F(TransportLink, AnUnansweredKeepaliveFailsAfterAMinute)
{
    ui([&] { EXPECT_EQ(mux->sendLinkKeepalive(), yx::kOk); });
    ASSERT_TRUE(waitFor([&] {
        std::vector<bool> k;
        ui([&] { k = traffic.keepalives; });
        return k.size() == 1;
    }));
    relay.require({{"op", "switch"}, {"keepalives", "ignore"}});
    ui([&] { EXPECT_EQ(mux->sendLinkKeepalive(), yx::kOk); });
    ASSERT_TRUE(relay.wait({{"kind", "keepalive"}, {"dir", "in"}}, 5000, relay.eventCount() - 1));
    advance(60000);
    advance(1);
    std::vector<bool> keepalives;
    ui([&] { keepalives = traffic.keepalives; });
    EXPECT_EQ(keepalives, (std::vector<bool>{true, false}));
}
