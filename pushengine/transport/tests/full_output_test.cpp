// The connection's output refusing a packet at each of its bytes (its buffer full) or having
// no socket at all: a send either goes out whole and is answered once, or fails, leaves no
// record and reports nothing; no part of a refused packet reaches the relay.
#include <gtest/gtest.h>

#include <functional>

#include "link_fixture.h"

using namespace yx::test;

namespace {

class FullOutput : public Link {
public:
    // Queues filler (keep-alive bytes, as packets of their own) until the output takes no more;
    // returns how many bytes it held.
    uint32_t fill(uint32_t upTo = UINT32_MAX)
    {
        const Bytes filler(4096, '\xDA');
        uint32_t queued = 0;
        for (uint32_t step = 4096; step >= 2; step /= 2) {
            while (queued + step <= upTo) {
                if (yx::failed(sync->write(reinterpret_cast<const unsigned char*>(filler.data()), step))) {
                    sync->flush();
                    break;
                }
                sync->flush();
                queued += step;
            }
        }
        return queued;
    }
};

}  // namespace

TEST_F(FullOutput, ASendRefusedAtAnyByteLeavesNoRecordAndNoPart)
{
    YxTransportAddress relay = kRelay;
    const RawObject record(Bytes("\x0b\x00\x00\x00\x01\x00\x01\x03\x00\x00\x00\x2a", 12));
    const struct {
        const char* what;
        uint32_t size;
        std::function<YxResult()> send;
    } cases[] = {
        {"data", 25 + 5 + 4 + 12,
         [&] {
             return mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(1), false,
                                  false, 1, false, false, nullptr);
         }},
        {"request", 25 + 5 + 4 + 12,
         [&] {
             return mux->sendRequest(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(1), false,
                                     1, false, nullptr);
         }},
        {"ping", 29, [&] { return mux->sendPing(0, &relay, &observer, tokenOf(1), false, false, false, false); }},
        {"status", 29, [&] { return mux->sendStatus(0, &kRelay, &observer, tokenOf(1), false, false, false); }},
    };
    attach();
    const uint32_t capacity = fill();
    ASSERT_GT(capacity, 4096u);
    for (const auto& c : cases) {
        for (uint32_t room = 0; room <= c.size + 2; room += 2) {
            const std::string what = std::string(c.what) + " with room for " + std::to_string(room);
            attach();
            ASSERT_EQ(fill(capacity - room), capacity - room) << what;
            observer.events.clear();
            const YxResult r = c.send();
            const std::vector<Bytes> packets = sentUnits(false);
            if (room < c.size) {
                EXPECT_TRUE(yx::failed(r)) << what;
                EXPECT_TRUE(packets.empty()) << what;
                EXPECT_FALSE(mux->hasPendingData()) << what;
            } else {
                ASSERT_EQ(r, yx::kOk) << what;
                ASSERT_EQ(packets.size(), 1u) << what;
                EXPECT_EQ(packets[0].size(), c.size) << what;
            }
            advance(2000000);
            EXPECT_EQ(observer.events.size(), room < c.size ? 0u : 1u) << what;
        }
    }
}

// Answers the engine owes the relay while its output is full are dropped whole; once the
// output drains, the link answers again.
TEST_F(FullOutput, AnswersToTheRelayAreDroppedWholeWhileTheOutputIsFull)
{
    Data acked;
    acked.flags = 0x001;
    const Bytes units[] = {packet(3, u16(5) + u16(0)), packet(5, u16(6) + u16(0x06)), packet(5, u16(7) + u16(0x01)),
                           acked.packet(), header(0, 3, kRelay, kDevice)};
    const uint32_t capacity = fill();
    for (const Bytes& unit : units) {
        for (uint32_t room = 0; room <= 40; room += 2) {
            attach();
            fill(capacity - room);
            feed(unit);
            for (const Bytes& p : sentUnits(false))
                EXPECT_GE(p.size(), 25u);
            feed(packet(3, u16(0xBEEF) + u16(0)));
            const std::vector<Bytes> after = sentUnits(false);
            ASSERT_EQ(after.size(), 1u) << "room " << room;
            EXPECT_EQ(bodyU16(after[0], 0), 0xBEEF) << "room " << room;
        }
    }
}

TEST_F(FullOutput, WithoutASocketNothingIsSentOrRecorded)
{
    YxTransportAddress relay = kRelay;
    sync->setSocket(nullptr);
    EXPECT_TRUE(yx::failed(mux->sendPing(0, &relay, &observer, tokenOf(1), false, false, false, false)));
    EXPECT_TRUE(yx::failed(
        mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(2), true, false, 1, false, false, nullptr)));
    EXPECT_TRUE(yx::failed(mux->sendLinkKeepalive()));
    EXPECT_FALSE(mux->hasPendingData());
    advance(2000000);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(traffic.keepalives.empty()) << "a keep-alive not sent is not awaited";
}
