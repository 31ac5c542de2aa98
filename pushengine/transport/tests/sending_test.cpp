// What the engine puts on the wire for each send call; DATA bodies judged by the relay's
// codec module.
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "relay_codecs.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

// A DATA body taken apart: the fixed fields, the descriptor ids and the encoded content.
struct DataBody {
    uint16_t packetId = 0, word = 0, sequence = 0;
    std::vector<uint16_t> ids;
    Bytes encoded;
};

DataBody parseData(const Bytes& unit)
{
    DataBody d;
    d.packetId = bodyU16(unit, 0);
    d.word = bodyU16(unit, 2);
    size_t at = 29;
    if ((d.word >> 2) & 0x008) {
        d.sequence = readU16(unit, at);
        at += 2;
    }
    const size_t length = static_cast<unsigned char>(unit[at++]);
    for (size_t end = at + length; at < end;) {
        const auto b = static_cast<unsigned char>(unit[at++]);
        d.ids.push_back(b >= 0xE0 ? static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(unit[at++])) : b);
    }
    d.encoded = unit.substr(at);
    return d;
}

class Sending : public Link {};

}  // namespace

// Every chain the relay offers, and encryption switched off: the relay's codecs decode the
// body to the content sent, and the descriptor lists the codec applied last first.
TEST_F(Sending, DataThroughEveryChainDecodesToTheRecordSent)
{
    struct Case {
        std::vector<int16_t> chain;
        bool noEncryption;
        std::vector<uint16_t> descriptor;
    } cases[] = {
        {{}, false, {}},
        {{32}, false, {32}},
        {{32, 64}, false, {64, 32}},
        {{32, 64, 97}, false, {97, 64, 32}},
        {{32, 64, 96}, false, {96, 64, 32}},
        {{32, 64, 97}, true, {32}},
    };
    const RawObject record(Bytes("\x0b\x00\x00\x00\x01\x00\x01\x03\x00\x00\x00\x2a", 12));
    std::vector<std::string> questions, want;
    for (const Case& c : cases) {
        settings.setPeer(kRelay.getHostId(), c.chain, kLinkKey);
        ASSERT_EQ(mux->sendData(0, &kRelay, 256, 2, const_cast<RawObject*>(&record), nullptr, nullptr, false,
                                c.noEncryption, 1, false, false, nullptr),
                  yx::kOk);
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u);
        const DataBody body = parseData(units[0]);
        EXPECT_EQ(body.ids, c.descriptor);
        EXPECT_EQ(sizeOf(units[0]), units[0].size());
        std::string ids;
        for (uint16_t id : body.ids)
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        questions.push_back("decode " + (ids.empty() ? std::string(",") : ids) + " " + hexOf(kLinkKey) + " " +
                            (body.encoded.empty() ? "-" : hexOf(body.encoded)));
        want.push_back(hexOf(u16(256) + u16(2) + record.bytes));
    }
    EXPECT_EQ(askRelayCodecs(questions), want);
}

TEST_F(Sending, FlagsWordSequenceAndHeaderFields)
{
    settings.hints[kRelay.getHostId()] = 9;
    ASSERT_EQ(mux->sendData(3, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), true, false, 2, true, false, nullptr),
              yx::kOk);
    const std::vector<Bytes> units = sentUnits();
    ASSERT_EQ(units.size(), 1u);
    const DataBody body = parseData(units[0]);
    EXPECT_EQ(body.word, 0x0126);
    EXPECT_EQ(body.sequence, 1);
    EXPECT_TRUE(body.ids.empty());
    EXPECT_EQ(units[0].substr(0, 4), Bytes("\x79\x78\x01\x00", 4));
    EXPECT_EQ(units[0].substr(8, 8), address(YxTransportAddress(kDevice, 3)));
    EXPECT_EQ(units[0].substr(16, 8), address(kRelay));
    EXPECT_EQ(units[0][24], 9) << "the relay id hint remembered for the host";
}

TEST_F(Sending, RefusedSendsSendNothingAndKeepNoRecord)
{
    settings.setPeer(kRelay.getHostId(), {32, 64}, Bytes());
    EXPECT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
              yx::kInvalidState);
    settings.setPeer(kRelay.getHostId(), {32, 5}, kLinkKey);
    EXPECT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
              yx::transport::kUnsupportedCodec);
    EXPECT_EQ(mux->sendRequest(0, &kRelay, 256, 1, nullptr, nullptr, tokenOf(1), false, 1, false, nullptr),
              yx::kInvalidParameter);
    EXPECT_EQ(mux->sendRequest(0, &kRelay, 256, 1, nullptr, &observer, nullptr, false, 1, false, nullptr),
              yx::kInvalidParameter);
    EXPECT_EQ(mux->sendResponse(0, &kRelay, 256, 1, nullptr, tokenOf(99), false, 1, false, nullptr),
              yx::kInvalidParameter);
    EXPECT_EQ(mux->acknowledge(0, &kRelay, tokenOf(99), true, 0), yx::kNothingToDo);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_FALSE(mux->hasPendingData());
}

// The relay takes a header claiming more than 0x500000 bytes as a unit of 25 bytes: a larger
// packet is refused before anything is written; one of exactly that size goes whole.
TEST_F(Sending, NoPacketLargerThanTheRelayTakes)
{
    attach(1400);
    const uint32_t fixedPart = 25 + 5 + 4;
    for (uint32_t size : {yx::transport::kLargestPacketSize, yx::transport::kLargestPacketSize + 1}) {
        const RawObject record(Bytes(size - fixedPart, 'L'));
        const YxResult r = mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(1),
                                         false, false, 1, false, false, nullptr);
        const Bytes sent = takeSent();
        if (size == yx::transport::kLargestPacketSize) {
            EXPECT_EQ(r, yx::kOk);
            ASSERT_EQ(sent.size(), size);
            EXPECT_EQ(sizeOf(sent), size);
            ASSERT_TRUE(mux->hasPendingData());
            feed(packet(1, u16(static_cast<uint16_t>(settings.nextPacketId - 1))));
        } else {
            EXPECT_EQ(r, yx::transport::kNackCodeSpace | Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED);
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_FALSE(mux->hasPendingData()) << size;
    }
    EXPECT_EQ(observer.events, (std::vector<std::string>{"succeeded:1"}));
}

// An ordered send that is refused before anything is written takes no sequence number: the
// relay would refuse the next one as out of order.
TEST_F(Sending, ARefusedOrderedSendLeavesTheSequenceToTheNext)
{
    struct FailingObject : YxSerializable {
        YxResult serialize(YxOutputStream*) const override { return yx::kInvalidState; }
    };
    const FailingObject failing;
    const RawObject tooLarge(Bytes(yx::transport::kLargestPacketSize, 'L'));
    const RawObject small(Bytes(10, 's'));
    struct Case {
        const char* what;
        const YxSerializable* object;
    } cases[] = {{"its object cannot be written", &failing}, {"it is larger than the relay takes", &tooLarge}};
    uint16_t expected = 1;
    for (const Case& c : cases) {
        for (const YxSerializable* object : {c.object, static_cast<const YxSerializable*>(&small)}) {
            const YxResult r = mux->sendData(0, &kRelay, 256, 1, const_cast<YxSerializable*>(object), nullptr, nullptr,
                                             true, false, 1, false, false, nullptr);
            const std::vector<Bytes> units = sentUnits();
            if (object != &small) {
                EXPECT_TRUE(yx::failed(r)) << c.what;
                EXPECT_TRUE(units.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(units.size(), 1u) << c.what;
            EXPECT_EQ(parseData(units[0]).sequence, expected++) << c.what;
        }
    }
    settings.setPeer(kRelay.getHostId(), {32, 64, 97}, kLinkKey);
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            const YxResult r = mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&small), &observer, tokenOf(5),
                                             true, false, 1, false, false, nullptr);
            const std::vector<Bytes> units = sentUnits();
            if (yx::succeeded(r)) {
                ASSERT_EQ(units.size(), 1u);
                EXPECT_EQ(parseData(units[0]).sequence, expected++);
                mux->abandonDeliveries(&observer);
            }
        },
        [](bool) {});
}

TEST_F(Sending, FixedSizeUnits)
{
    struct Case {
        const char* what;
        std::function<YxResult()> send;
        uint8_t opcode;
        uint32_t size;
    } cases[] = {
        {"keep-alive", [&] { return mux->sendLinkKeepalive(); }, 0, 2},
        {"ping",
         [&] {
             return mux->sendPing(0, const_cast<YxTransportAddress*>(&kRelay), nullptr, nullptr, false, true, false,
                                  false);
         },
         3, 29},
        {"nack", [&] { return mux->sendNack(2, &kRelay, 77, 18); }, 2, 36},
        {"status", [&] { return mux->sendStatus(0, &kRelay, nullptr, nullptr, true, false, false); }, 5, 29},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.send(), yx::kOk) << c.what;
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u) << c.what;
        if (c.size == 2) {
            EXPECT_EQ(units[0], Bytes("\xDA\xDA", 2));
            continue;
        }
        EXPECT_EQ(opcodeOf(units[0]), c.opcode) << c.what;
        EXPECT_EQ(sizeOf(units[0]), c.size) << c.what;
        EXPECT_EQ(units[0].size(), c.size) << c.what;
    }
}

// A write that fails part-way through a packet sends none of it, keeps no record and
// leaves the next packet whole.
TEST_F(Sending, AFailedWriteDropsThePacketAndItsRecordSilently)
{
    attach(2);  // an 8 KiB send buffer
    const RawObject big(Bytes(20000, 'x'));
    EXPECT_TRUE(yx::failed(mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&big), &observer, tokenOf(1), false,
                                         false, 1, false, false, nullptr)));
    EXPECT_FALSE(mux->hasPendingData());
    ASSERT_EQ(mux->sendPing(0, const_cast<YxTransportAddress*>(&kRelay), nullptr, nullptr, false, false, false, false),
              yx::kOk);
    const std::vector<Bytes> units = sentUnits();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(opcodeOf(units[0]), 3);
    advance(200000);
    EXPECT_TRUE(observer.events.empty());
}

// Running out of memory at each step of a send: it either goes out whole with its record or
// fails with nothing on the wire and nothing kept.
TEST_F(Sending, OutOfMemoryAtEachStepOfADataSend)
{
    settings.setPeer(kRelay.getHostId(), {32, 64, 97}, kLinkKey);
    const RawObject record(Bytes(3000, 'm'));
    int failures = 0;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            observer.events.clear();
            const YxResult r = mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(5),
                                             false, false, 1, false, false, nullptr);
            const std::vector<Bytes> units = sentUnits();
            if (yx::failed(r)) {
                ++failures;
                EXPECT_TRUE(units.empty());
                EXPECT_FALSE(mux->hasPendingData());
            } else {
                ASSERT_EQ(units.size(), 1u);
                EXPECT_TRUE(mux->hasPendingData());
                mux->abandonDeliveries(&observer);
            }
        },
        [](bool) {});
    EXPECT_GT(failures, 0);
}
