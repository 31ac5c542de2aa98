// Faults of the link's first design, each with the case that showed it.
#include <gtest/gtest.h>

#include <functional>

#include "link_fixture.h"
#include "relay_encoding.h"

using namespace yx::test;

namespace {

class Mends : public Link {
public:
    bool pingAnswered(uint16_t id)
    {
        feed(packet(3, u16(id) + u16(0)));
        const std::vector<Bytes> units = sentUnits();
        return !units.empty() && opcodeOf(units.back()) == 3 && bodyU16(units.back(), 0) == id;
    }
};

}  // namespace

// A header claiming less than its own 25 bytes is refused with packet id 0; its 25 bytes are
// consumed and the next unit is read from its start.
TEST_F(Mends, AHeaderShorterThanItselfIsRefusedAndTheLinkGoesOn)
{
    for (uint32_t size = 0; size < 25; ++size) {
        feed(header(0, size, kRelay, kDevice));
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u) << size;
        EXPECT_EQ(opcodeOf(units[0]), 2) << size;
        EXPECT_EQ(bodyU16(units[0], 0), 0) << size;
        EXPECT_EQ(nackReason(units[0]), Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED) << size;
        EXPECT_TRUE(pingAnswered(static_cast<uint16_t>(size + 1))) << size;
    }
}

// A DATA response carries a request's packet id; one that names a ping's or a status
// packet's id completes nothing and hands no token to a handler.
TEST_F(Mends, ADataResponseMatchesRequestRecordsOnly)
{
    const uint16_t ping = settings.nextPacketId;
    ASSERT_EQ(
        mux->sendPing(0, const_cast<YxTransportAddress*>(&kRelay), &observer, tokenOf(4), false, false, false, false),
        yx::kOk);
    const uint16_t status = settings.nextPacketId;
    ASSERT_EQ(mux->sendStatus(0, &kRelay, &observer, tokenOf(5), false, false, false), yx::kOk);
    takeSent();
    for (auto [id, content] : {std::pair<uint16_t, uint16_t>{ping, 0}, {status, 0xFFFF}}) {
        Data response;
        response.packetId = id;
        response.flags = 0x020;
        response.contentId = content;
        feed(response.packet());
    }
    EXPECT_TRUE(handler.deliveries.empty());
    EXPECT_TRUE(observer.events.empty());
    feed(packet(3, u16(ping) + u16(0x01)) + packet(5, u16(status) + u16(0x08)));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:4", "succeeded:5"}));
}

// The same for the other answers: a ping response completes a ping's record only and a
// status response a status packet's; an answer of the wrong kind leaves the record waiting.
TEST_F(Mends, PingAndStatusResponsesMatchTheirOwnRecordsOnly)
{
    YxTransportAddress relay = kRelay;
    const uint16_t data = settings.nextPacketId;
    ASSERT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
              yx::kOk);
    const uint16_t ping = settings.nextPacketId;
    ASSERT_EQ(mux->sendPing(0, &relay, &observer, tokenOf(2), false, false, false, false), yx::kOk);
    const uint16_t status = settings.nextPacketId;
    ASSERT_EQ(mux->sendStatus(0, &kRelay, &observer, tokenOf(3), false, false, false), yx::kOk);
    takeSent();
    const Bytes pingResponse = u16(0x01), statusResponse = u16(0x08);
    for (uint16_t id : {data, status})
        feed(packet(3, u16(id) + pingResponse));
    for (uint16_t id : {data, ping})
        feed(packet(5, u16(id) + statusResponse));
    EXPECT_TRUE(observer.events.empty());
    feed(packet(3, u16(ping) + pingResponse) + packet(5, u16(status) + statusResponse) + packet(1, u16(data)));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:2", "succeeded:3", "succeeded:1"}));
}

// With a previous key kept for a change-over, the start of each body is marked; after a
// packet under the current key the mark is released, or the synchronizer keeps every byte
// and the link stops at its 256 KiB.
TEST_F(Mends, AKeyChangeOverDoesNotHoldTheInput)
{
    settings.setPeer(kRelay.getHostId(), {64}, kKey, kOldKey);
    Data d;
    d.payload = Bytes(4000, 'c');
    d.descriptor = Bytes("\x40");
    encodeByRelay({&d}, kKey);
    for (uint16_t id = 1; id <= 100; ++id) {
        d.packetId = id;
        feed(d.packet());
    }
    EXPECT_EQ(handler.deliveries.size(), 100u);
    ASSERT_TRUE(settings.endpoints[kRelay.getHostId()]);
    EXPECT_TRUE(settings.endpoints[kRelay.getHostId()]->getPreviousKey().isNull())
        << "data under the current key ends the change-over";
}

// The relay's chain signs what it encrypts, so a wrong key fails before any byte is handed
// out (AES alone would only tell at the padding).
TEST_F(Mends, DataUnderThePreviousKeyIsRetriedWithIt)
{
    settings.setPeer(kRelay.getHostId(), {32, 64, 97}, kKey, kOldKey);
    Data d;
    d.payload = Bytes(100, 'o');
    d.descriptor = Bytes("\x61\x40\x20");
    encodeByRelay({&d}, kOldKey);
    feed(d.packet());
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].payload, d.payload);
    const YxEndpointInfo* info = settings.endpoints[kRelay.getHostId()].get();
    EXPECT_TRUE(info->getKey().equals(YxBlob(reinterpret_cast<const unsigned char*>(kOldKey.data()), 16)))
        << "the keys are swapped, not yet persisted";
    EXPECT_TRUE(sentUnits().empty());
}

// Observers told of a time-out may send again at once: every record that timed out is
// reported once, and the new ones wait for their own time.
TEST_F(Mends, ObserversMaySendWhileTimeOutsAreReported)
{
    for (uintptr_t token = 1; token <= 40; ++token)
        ASSERT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(token), false, false, 1, false, false,
                                nullptr),
                  yx::kOk);
    observer.onEvent = [&] {
        mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1000), false, false, 1, false, false, nullptr);
    };
    mux->timeoutDeliveries(&observer);
    EXPECT_EQ(observer.events.size(), 40u);
    observer.onEvent = nullptr;
    advance(120001);
    EXPECT_EQ(observer.events.size(), 80u);
    for (size_t i = 40; i < 80; ++i)
        EXPECT_EQ(observer.events[i], "timedOut:1000");
    EXPECT_FALSE(mux->hasPendingData());
}

// When the packet-id counter wraps while a delivery is still awaited, the new packet takes its
// id: the older one can no longer be told apart, so it is reported timed out, once, instead of
// never; whatever answers the id answers the new packet.
TEST_F(Mends, ADisplacedDeliveryIsReportedTimedOut)
{
    YxTransportAddress relay = kRelay;
    const struct {
        const char* what;
        std::function<YxResult(void*)> send;
    } cases[] = {
        {"data",
         [&](void* token) {
             return mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, token, false, false, 1, false, false,
                                  nullptr);
         }},
        {"request",
         [&](void* token) {
             return mux->sendRequest(0, &kRelay, 256, 1, nullptr, &observer, token, false, 1, false, nullptr);
         }},
        {"ping", [&](void* token) { return mux->sendPing(0, &relay, &observer, token, false, false, false, false); }},
        {"status", [&](void* token) { return mux->sendStatus(0, &kRelay, &observer, token, false, false, false); }},
    };
    for (const auto& c : cases) {
        observer.events.clear();
        const uint16_t id = settings.nextPacketId;
        ASSERT_EQ(c.send(tokenOf(1)), yx::kOk) << c.what;
        settings.nextPacketId = id;
        ASSERT_EQ(c.send(tokenOf(2)), yx::kOk) << c.what;
        EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:1"})) << c.what;
        advance(2000000);
        EXPECT_EQ(observer.events, (std::vector<std::string>{"timedOut:1", "timedOut:2"})) << c.what;
        takeSent();
    }
}
