// What the engine does with the relay's answers, and what it owes for what it received:
// acknowledgements, refusals, partial acknowledgements, time-outs, pings, status and
// keep-alives, on the virtual clock.
#include <gtest/gtest.h>

#include "link_fixture.h"

using namespace yx::test;

namespace {

class Answers : public Link {
public:
    // A DATA send with the observer; returns its packet id.
    uint16_t sendObserved(uintptr_t token)
    {
        const uint16_t id = settings.nextPacketId;
        EXPECT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(token), false, false, 1, false, false,
                                nullptr),
                  yx::kOk);
        takeSent();
        return id;
    }
    // A request of content 4 with the observer; returns its packet id.
    uint16_t sendRequestObserved(uintptr_t token)
    {
        const uint16_t id = settings.nextPacketId;
        EXPECT_EQ(mux->sendRequest(0, &kRelay, 4, 1, nullptr, &observer, tokenOf(token), false, 1, false, nullptr),
                  yx::kOk);
        takeSent();
        return id;
    }
    // The relay's response (content 4, command 2) to the request of the id.
    static Bytes responseTo(uint16_t id, const std::string& payload)
    {
        Data response;
        response.packetId = id;
        response.flags = 0x020;
        response.contentId = 4;
        response.commandId = 2;
        response.payload = payload;
        return response.packet();
    }
    static Bytes ack(uint16_t id) { return packet(1, u16(id)); }
    static Bytes pack(uint16_t id) { return packet(4, u16(id)); }
    static Bytes nack(uint16_t id, uint8_t reason) { return packet(2, u16(id) + address(kRelay) + Bytes(1, reason)); }
};

}  // namespace

TEST_F(Answers, AckNackAndSilenceEachGiveOneReport)
{
    const uint16_t acked = sendObserved(1), refused = sendObserved(2), silent = sendObserved(3);
    feed(ack(acked) + ack(acked) + nack(refused, 23) + nack(refused, 23));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:1", "failed:2:23"}));
    advance(120000);
    EXPECT_EQ(observer.events.size(), 2u) << "not timed out at exactly 120,000 ms";
    advance(1);
    EXPECT_EQ(observer.events.back(), "timedOut:3");
    advance(200000);
    EXPECT_EQ(observer.events.size(), 3u);
    EXPECT_FALSE(mux->hasPendingData());
    (void)silent;
}

TEST_F(Answers, APackRestartsTheWait)
{
    const uint16_t id = sendObserved(1);
    advance(100000);
    feed(pack(id));
    advance(100000);
    EXPECT_TRUE(observer.events.empty());
    advance(20001);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:1"}));
}

// A delivery given its own wait outlasts the link's delivery time-out by exactly that wait;
// the others, of the same observer among them, keep the link's. A pack restarts it too.
TEST_F(Answers, ADeliveryWithItsOwnWaitTimesOutThen)
{
    const uint16_t own = sendObserved(1), packed = sendObserved(2);
    sendObserved(3);
    EXPECT_TRUE(mux->setDeliveryTimeout(&observer, tokenOf(1), 180000));
    EXPECT_TRUE(mux->setDeliveryTimeout(&observer, tokenOf(2), 180000));
    EXPECT_FALSE(mux->setDeliveryTimeout(&observer, tokenOf(4), 180000)) << "no such delivery";
    advance(120001);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:3"}));
    feed(pack(packed));
    advance(59999);
    EXPECT_EQ(observer.events.size(), 1u) << "not timed out at exactly 180,000 ms";
    advance(1);
    EXPECT_EQ(observer.events.back(), "timedOut:1");
    advance(120000);
    EXPECT_EQ(observer.events.size(), 2u);
    advance(1);
    EXPECT_EQ(observer.events.back(), "timedOut:2");
    EXPECT_FALSE(mux->hasPendingData());
    (void)own;
}

// Silenced deliveries of one token report neither a refusal nor a time-out, but a response to
// one still reaches the content handler with its token; other tokens' deliveries still report,
// and the silenced go at the link's time-out.
TEST_F(Answers, ASilencedDeliveryStillBringsItsAnswer)
{
    const uint16_t request = sendRequestObserved(7), refused = sendObserved(7);
    sendObserved(7);
    sendObserved(8);
    mux->silenceDeliveries(&observer, tokenOf(7));
    EXPECT_FALSE(mux->setDeliveryTimeout(&observer, tokenOf(7), 180000)) << "the observer waits for none of them";
    feed(nack(refused, 23));
    feed(responseTo(request, "late"));
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].token, tokenOf(7));
    EXPECT_EQ(handler.deliveries[0].payload, "late");
    advance(120001);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:8"}));
    EXPECT_FALSE(mux->hasPendingData());
}

TEST_F(Answers, ARequestsAckThenItsResponseWithTheToken)
{
    const uint16_t id = settings.nextPacketId;
    ASSERT_EQ(mux->sendRequest(0, &kRelay, 4, 1, nullptr, &observer, tokenOf(7), false, 1, false, nullptr), yx::kOk);
    EXPECT_EQ(bodyU16(sentUnits().at(0), 2) >> 2, 0x010) << "requests never ask for acknowledgement";
    feed(ack(id));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:7"}));
    EXPECT_TRUE(mux->hasPendingData()) << "the record waits for the response";
    feed(responseTo(id, "ok"));
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].kind, "response");
    EXPECT_EQ(handler.deliveries[0].token, tokenOf(7));
    EXPECT_EQ(handler.deliveries[0].payload, "ok");
    EXPECT_EQ(observer.events.size(), 1u);
    EXPECT_FALSE(mux->hasPendingData());
}

TEST_F(Answers, AResponseForAnotherContentEndsTheRecordSilently)
{
    const uint16_t id = settings.nextPacketId;
    ASSERT_EQ(mux->sendRequest(0, &kRelay, 3, 1, nullptr, &observer, tokenOf(7), false, 1, false, nullptr), yx::kOk);
    Data response;
    response.packetId = id;
    response.flags = 0x020;
    response.contentId = 4;
    feed(response.packet());
    EXPECT_TRUE(handler.deliveries.empty());
    EXPECT_TRUE(observer.events.empty());
    EXPECT_FALSE(mux->hasPendingData());
}

TEST_F(Answers, UnansweredDataGetsAPackEveryTenSecondsUntilDropped)
{
    Data d;
    d.packetId = 0x321;
    d.flags = 0x001;
    feed(d.packet());
    ASSERT_EQ(handler.deliveries.size(), 1u);
    void* token = handler.deliveries[0].token;
    ASSERT_TRUE(mux->receivedPacketExists(token));
    takeSent();
    long long elapsed = 0;
    for (; elapsed + 10001 <= 1800000; elapsed += 10001) {
        advance(10001);
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u) << "at " << elapsed + 10001;
        EXPECT_EQ(opcodeOf(units[0]), 4);
        EXPECT_EQ(sizeOf(units[0]), 27u);
        EXPECT_EQ(bodyU16(units[0], 0), 0x321);
        ASSERT_TRUE(mux->receivedPacketExists(token));
    }
    advance(1800001 - elapsed);
    EXPECT_TRUE(sentUnits().empty());
    EXPECT_FALSE(mux->receivedPacketExists(token));
    EXPECT_EQ(mux->acknowledge(0, &kRelay, token, true, 0), yx::kNothingToDo);
}

TEST_F(Answers, AcknowledgingReceivedData)
{
    Data asks, request;
    asks.packetId = 11;
    asks.flags = 0x001;
    request.packetId = 12;
    request.flags = 0x011;
    feed(asks.packet() + request.packet());
    ASSERT_EQ(handler.deliveries.size(), 2u);
    EXPECT_EQ(mux->acknowledge(0, &kRelay, handler.deliveries[0].token, true, 0), yx::kOk);
    EXPECT_EQ(mux->acknowledge(0, &kRelay, handler.deliveries[1].token, true, 0), yx::kOk);
    EXPECT_TRUE(mux->receivedPacketExists(handler.deliveries[1].token)) << "a request's record waits for its response";
    EXPECT_EQ(mux->sendResponse(0, &kDevice, 256, 3, nullptr, handler.deliveries[1].token, false, 1, false, nullptr),
              yx::kOk);
    const std::vector<Bytes> units = sentUnits();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(opcodeOf(units[0]), 1);
    EXPECT_EQ(bodyU16(units[0], 0), 11);
    EXPECT_EQ(bodyU16(units[1], 0), 12);
    EXPECT_EQ(opcodeOf(units[2]), 0);
    EXPECT_EQ(bodyU16(units[2], 0), 12) << "the response carries the request's id";
    EXPECT_EQ(units[2].substr(16, 8), address(kRelay)) << "to the requester, whatever peer was passed";
    EXPECT_FALSE(mux->hasPendingData());
}

TEST_F(Answers, PingsAreAnsweredWithTheResponseFlagAndTheSizeSent)
{
    struct Case {
        uint16_t flags;
        Bytes route;
    } cases[] = {{0x04, Bytes()}, {0x00, Bytes()}, {0x02, address(kRelay) + address(kDevice)}};
    for (const Case& c : cases) {
        feed(packet(3, u16(0x55) + u16(c.flags) + c.route));
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(opcodeOf(units[0]), 3);
        EXPECT_EQ(sizeOf(units[0]), 29u) << "the reply announces what it carries";
        EXPECT_EQ(units[0].size(), 29u);
        EXPECT_EQ(bodyU16(units[0], 0), 0x55);
        EXPECT_EQ(bodyU16(units[0], 2), c.flags | 0x01);
        EXPECT_EQ(units[0].substr(8, 8), address(kDevice));
        EXPECT_EQ(units[0].substr(16, 8), address(kRelay));
        EXPECT_EQ(units[0][24], 7) << "the hint the relay gave";
    }
    const uint16_t id = settings.nextPacketId;
    ASSERT_EQ(
        mux->sendPing(0, const_cast<YxTransportAddress*>(&kRelay), &observer, tokenOf(4), false, false, false, false),
        yx::kOk);
    feed(packet(3, u16(id) + u16(0x01)));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:4"}));
}

TEST_F(Answers, StatusRequestsAreAnsweredWithTheReceivedIds)
{
    Data first, second;
    first.packetId = 0x101;
    first.flags = 0x001;
    second.packetId = 0x102;
    second.flags = 0x010;
    feed(first.packet() + second.packet());
    takeSent();
    feed(packet(5, u16(0x77) + u16(0x04 | 0x02)));
    const std::vector<Bytes> units = sentUnits();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(opcodeOf(units[0]), 5);
    EXPECT_EQ(sizeOf(units[0]), 29u + 2 * 2);
    EXPECT_EQ(bodyU16(units[0], 0), 0x77);
    EXPECT_EQ(bodyU16(units[0], 2), 0x08 | 0x02);
    const std::set<uint16_t> ids{bodyU16(units[0], 4), bodyU16(units[0], 6)};
    EXPECT_EQ(ids, (std::set<uint16_t>{0x101, 0x102}));

    feed(packet(5, u16(0x78) + u16(0x01)));
    const std::vector<Bytes> acks = sentUnits();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(opcodeOf(acks[0]), 1);
    EXPECT_EQ(bodyU16(acks[0], 0), 0x78);
}

TEST_F(Answers, AStatusResponseTimesOutUnlistedDeliveriesOlderThan500ms)
{
    const uint16_t old = sendObserved(1), listed = sendObserved(2);
    advance(600);
    const uint16_t status = settings.nextPacketId;
    ASSERT_EQ(mux->sendStatus(0, &kRelay, &observer, tokenOf(9), true, false, false), yx::kOk);
    const uint16_t recent = sendObserved(3);
    takeSent();
    feed(packet(5, u16(status) + u16(0x08 | 0x02) + u16(listed)));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:1", "succeeded:9"}));
    advance(120000);
    EXPECT_EQ(observer.events.size(), 2u) << "the listed one restarted its wait";
    advance(1000);
    EXPECT_EQ(observer.events.size(), 4u);
    (void)old;
    (void)recent;
}

TEST_F(Answers, AnUnexpectedStatusResponseIsIgnored)
{
    feed(packet(5, u16(0x999) + u16(0x08)));
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(Answers, KeepalivesFailAfterAMinuteWithoutAnswer)
{
    ASSERT_EQ(mux->sendLinkKeepalive(), yx::kOk);
    advance(30000);
    ASSERT_EQ(mux->sendLinkKeepalive(), yx::kOk);
    advance(30000);
    EXPECT_TRUE(traffic.keepalives.empty()) << "timed from the oldest unanswered one";
    advance(1);
    EXPECT_EQ(traffic.keepalives, (std::vector<bool>{false}));
    ASSERT_EQ(mux->sendLinkKeepalive(), yx::kOk);
    feed(Bytes("\xDA\xDA", 2));
    advance(100000);
    EXPECT_EQ(traffic.keepalives, (std::vector<bool>{false, true}));
}

TEST_F(Answers, AnOutOfOrderNackMovesTheSendCounter)
{
    ASSERT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), true, false, 1, false, false, nullptr),
              yx::kOk);
    takeSent();
    feed(nack(1, 64));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"failed:1:64"}));
    EXPECT_NE(settings.sendSequence[256], 1) << "the counter jumps by the tick count";
}

TEST_F(Answers, ANackOfTwoEntriesRefusesBoth)
{
    const uint16_t first = sendObserved(1), second = sendObserved(2);
    const Bytes twoEntries =
        packet(2, u16(first) + address(kRelay) + Bytes(1, '\x13') + u16(second) + address(kRelay) + Bytes(1, '\x14'));
    ASSERT_EQ(twoEntries.size(), 47u);
    feed(twoEntries);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"failed:1:19", "failed:2:20"}));
}
