// DATA from the relay: decoding, the handler it reaches, and every refusal.
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "relay_encoding.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

class Receiving : public Link {
public:
    // The NACKs sent since the last call, as "reason:packet id".
    std::vector<std::string> nacks()
    {
        std::vector<std::string> out;
        for (const Bytes& unit : sentUnits())
            if (opcodeOf(unit) == 2)
                out.push_back(std::to_string(nackReason(unit)) + ":" + std::to_string(bodyU16(unit, 0)));
        return out;
    }
};

}  // namespace

TEST_F(Receiving, RelayDataReachesTheHandlerMarkedEncryptedOnlyWith64)
{
    settings.setPeer(kRelay.getHostId(), {32, 64, 97}, kKey);
    mux->allowUnencryptedContent(256, -1);
    struct Case {
        Bytes descriptor;
        bool encrypted;
    } cases[] = {{Bytes(), false},         {Bytes("\x20"), false},        {Bytes("\x40"), true},
                 {Bytes("\x61"), false},   {Bytes("\x61\x40\x20"), true}, {Bytes("\x60\x40\x20"), true},
                 {Bytes("\x40\x20"), true}};
    std::vector<Data> data;
    for (const Case& c : cases) {
        Data d;
        d.packetId = static_cast<uint16_t>(data.size() + 1);
        d.payload = Bytes("\x0b\x00\x00\x00\x01\x00\x01\x05\x00\x00\x00\x02hi", 14);
        d.descriptor = c.descriptor;
        data.push_back(d);
    }
    std::vector<Data*> encoded;
    for (Data& d : data)
        if (!d.descriptor.empty())
            encoded.push_back(&d);
    encodeByRelay(encoded, kKey);
    for (size_t i = 0; i < data.size(); ++i) {
        const std::vector<YxResult> results = feed(data[i].packet());
        for (YxResult r : results)
            EXPECT_EQ(r, yx::kOk) << i;
        ASSERT_EQ(handler.deliveries.size(), i + 1) << i;
        EXPECT_EQ(handler.deliveries[i].kind, "data");
        EXPECT_EQ(handler.deliveries[i].payload, data[i].payload) << i;
        EXPECT_EQ(handler.deliveries[i].encrypted, cases[i].encrypted) << i;
        EXPECT_EQ(handler.deliveries[i].token, nullptr);
    }
    EXPECT_TRUE(nacks().empty());
}

// Each refusal: the reason sent to the relay (none for a silent drop) and no delivery.
TEST_F(Receiving, RefusalsAndTheirReasons)
{
    struct Case {
        const char* what;
        std::function<void(Receiving&)> setUp;
        Data data;
        std::vector<std::string> nacks;
    };
    auto data = [](uint16_t flags, Bytes descriptor = Bytes(), Bytes encoded = Bytes()) {
        Data d;
        d.packetId = 9;
        d.flags = flags;
        d.descriptor = descriptor;
        d.encoded = encoded;
        return d;
    };
    auto keyed = [](Receiving& t) { t.settings.setPeer(kRelay.getHostId(), {64}, kKey); };
    auto keyless = [](Receiving& t) { t.settings.setPeer(kRelay.getHostId(), {}, Bytes()); };
    auto nothing = [](Receiving&) {};
    const Case cases[] = {
        {"fragment, even unasked", nothing, data(0x002), {"32:9"}},
        {"unknown codec, asked", nothing, data(0x001, Bytes("\x30"), Bytes("zz")), {"48:9"}},
        {"unknown codec, unasked", nothing, data(0x000, Bytes("\x30"), Bytes("zz")), {}},
        {"descriptor ending in E0", nothing, data(0x001, Bytes("\xE0"), Bytes("zz")), {"50:9"}},
        {"two-byte codec id is unknown", nothing, data(0x010, Bytes("\xE0\x01"), Bytes("zz")), {"48:9"}},
        {"no key, unknown peer", nothing, data(0x001, Bytes("\x40"), Bytes(32, 'k')), {"26:9"}},
        {"no key, known peer", keyless, data(0x010, Bytes("\x40"), Bytes(32, 'k')), {"49:9"}},
        {"no key, unasked", nothing, data(0x000, Bytes("\x40"), Bytes(32, 'k')), {}},
        {"unencrypted from a keyed peer", keyed, data(0x001), {"49:9"}},
        {"unencrypted from a keyed peer, unasked", keyed, data(0x000), {}},
        {"no handler", [](Receiving& t) { t.mux->setDefaultContentHandler(nullptr); }, data(0x001), {"24:9"}},
        {"connectors blocked", [](Receiving& t) { t.mux->setConnectorsAllowed(false); }, data(0x001), {"24:9"}},
        {"bad key", keyed, data(0x001, Bytes("\x40"), Bytes(32, 'k')), {}},
    };
    for (const Case& c : cases) {
        attach();
        settings.endpoints.clear();
        handler.deliveries.clear();
        c.setUp(*this);
        feed(c.data.packet());
        EXPECT_TRUE(handler.deliveries.empty()) << c.what;
        EXPECT_EQ(nacks(), c.nacks) << c.what;
        feed(packet(3, u16(1) + u16(0)));
        EXPECT_EQ(sentUnits().size(), 1u) << c.what << ": the ping after it is answered";
    }
}

TEST_F(Receiving, UnencryptedCommandsPassWhenAllowed)
{
    settings.setPeer(kRelay.getHostId(), {64}, kKey);
    Data d;
    d.flags = 0x001;
    d.commandId = 5;
    mux->allowUnencryptedContent(256, 4);
    feed(d.packet());
    EXPECT_TRUE(handler.deliveries.empty());
    mux->allowUnencryptedContent(256, 5);
    feed(d.packet());
    EXPECT_EQ(handler.deliveries.size(), 1u);
    d.contentId = 257;
    mux->allowUnencryptedContent(257, -1);
    feed(d.packet());
    EXPECT_EQ(handler.deliveries.size(), 2u);
}

TEST_F(Receiving, ConnectorsBlockedLetOnlyContentOneOnInstanceZeroThrough)
{
    mux->setConnectorsAllowed(false);
    Data d;
    d.contentId = 1;
    feed(d.packet());
    EXPECT_EQ(handler.deliveries.size(), 1u);
    feed(d.packet(kRelay, YxTransportAddress(kDevice, 2)));
    EXPECT_EQ(handler.deliveries.size(), 1u);
}

TEST_F(Receiving, OrderedDataChecksTheSequenceAndBit15ResetsIt)
{
    Data d;
    d.flags = 0x008;
    const struct {
        int sequence;
        bool delivered;
    } steps[] = {{1, true}, {3, false}, {0x8010, true}, {0x11, true}, {0x11, false}, {0x8000, true}, {1, true}};
    size_t delivered = 0;
    for (const auto& step : steps) {
        d.sequence = step.sequence;
        feed(d.packet());
        delivered += step.delivered;
        EXPECT_EQ(handler.deliveries.size(), delivered) << step.sequence;
        EXPECT_EQ(nacks(), step.delivered ? std::vector<std::string>{} : std::vector<std::string>{"64:1"})
            << step.sequence;
    }
}

TEST_F(Receiving, HandlersByInstancePeerAndContent)
{
    RecordingHandler exact, anyInstance, peerDefault, global, instanceZero;
    const YxTransportAddress connector(0x1A2B3C, 0x40000010, 3);
    mux->setContentHandler(1, &connector, 256, &exact);
    mux->setDefaultContentHandler(1, &connector, &peerDefault);
    mux->setContentHandler(0, 257, &global);
    mux->setContentHandler(2, 258, &anyInstance);
    const YxTransportAddress connectorBase(connector, 0);
    mux->setContentHandler(1, &connectorBase, 300, &instanceZero);
    struct Case {
        YxTransportAddress source;
        uint8_t instance;
        uint16_t content;
        RecordingHandler* want;
    } cases[] = {
        {connector, 1, 256, &exact},
        {connector, 1, 999, &peerDefault},
        {YxTransportAddress(connector, 4), 1, 300, &instanceZero},
        {kRelay, 0, 257, &global},
        {kRelay, 2, 258, &anyInstance},
        {kRelay, 3, 999, &handler},
    };
    for (const Case& c : cases) {
        Data d;
        d.contentId = c.content;
        const size_t before = c.want->deliveries.size();
        feed(d.packet(c.source, YxTransportAddress(kDevice, c.instance)));
        EXPECT_EQ(c.want->deliveries.size(), before + 1) << c.content;
    }
    EXPECT_EQ(mux->setDefaultContentHandler(1, &connector, nullptr), &peerDefault);
}

TEST_F(Receiving, AHandlerThatReadsNothingDoesNotDisturbTheNextPacket)
{
    handler.readPayload = false;
    Data first, second;
    first.payload = Bytes(300, 'a');
    second.payload = "b";
    second.packetId = 2;
    feed(first.packet() + second.packet());
    ASSERT_EQ(handler.deliveries.size(), 2u);
    EXPECT_EQ(handler.deliveries[1].commandId, 2);
}

// With an input buffer of 1,000 bytes, larger packets are skipped as they arrive: DATA is
// refused with its own packet id, anything else silently.
TEST_F(Receiving, OversizedPacketsAreSkippedAndDataRefused)
{
    settings.profile.putInt(202, 1000);
    attach();
    ASSERT_EQ(mux->getMaximumPacketSize(), 1000u);
    Data big;
    big.packetId = 0x4242;
    big.payload = Bytes(5000 - 34, 'x');
    const Bytes bigPacket = big.packet();
    ASSERT_EQ(bigPacket.size(), 5000u);
    // In pieces, and whole: a skip stops at the end of each of the input's 4 KiB blocks.
    for (size_t piece : {size_t{700}, bigPacket.size()}) {
        for (size_t at = 0; at < bigPacket.size(); at += piece)
            feed(bigPacket.substr(at, piece));
        EXPECT_EQ(nacks(), (std::vector<std::string>{"22:16962"})) << piece;
    }
    const Bytes status = packet(5, u16(3) + u16(0x02) + Bytes(1000, '\0'));
    ASSERT_EQ(status.size(), 1029u);
    feed(status);
    feed(packet(3, u16(1) + u16(0)));
    const std::vector<Bytes> units = sentUnits();
    ASSERT_EQ(units.size(), 1u) << "no NACK for the status, the ping answered";
    EXPECT_EQ(opcodeOf(units[0]), 3);
    EXPECT_TRUE(handler.deliveries.empty());
}

TEST_F(Receiving, AFullBufferRefusesAPartialDataPacketAndSkipsItsRest)
{
    Data d;
    d.packetId = 0x77;
    d.payload = Bytes(3000, 'p');
    const Bytes whole = d.packet();
    feed(whole.substr(0, 1000), true);
    EXPECT_EQ(nacks(), (std::vector<std::string>{"20:119"}));
    feed(whole.substr(1000));
    feed(packet(3, u16(1) + u16(0)));
    EXPECT_EQ(sentUnits().size(), 1u);
    EXPECT_TRUE(handler.deliveries.empty());
}

// Any other packet that cannot fit a full buffer is skipped as it comes, without a NACK,
// instead of being waited for.
TEST_F(Receiving, AFullBufferSkipsAnyOtherPartialPacket)
{
    for (uint8_t opcode : {1, 2, 3, 4, 5}) {
        const Bytes whole = packet(opcode, u16(1) + u16(0) + Bytes(3000, '\0'));
        feed(whole.substr(0, 1000), true);
        feed(whole.substr(1000));
        feed(packet(3, u16(0xBEEF) + u16(0)));
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u) << int{opcode};
        EXPECT_EQ(bodyU16(units[0], 0), 0xBEEF) << int{opcode};
    }
}

// "Nothing to do" from processInput means "more bytes are needed", and the caller then waits
// for them: a packet consumed whole never answers it, or the units behind it would wait too.
TEST_F(Receiving, AConsumedPacketNeverAsksForMoreInput)
{
    Data data;
    struct Case {
        const char* what;
        Bytes unit;
        YxResult handlerAnswer;
    } cases[] = {
        {"a status response to nothing the engine sent", packet(5, u16(0x999) + u16(0x08)), yx::kOk},
        {"DATA whose handler had nothing to do", data.packet(), yx::kNothingToDo},
    };
    for (const Case& c : cases) {
        handler.answer = c.handlerAnswer;
        const std::vector<YxResult> results = feed(c.unit + packet(3, u16(0xBEEF) + u16(0)));
        EXPECT_EQ(results, (std::vector<YxResult>{yx::kOk, yx::kOk})) << c.what;
        const std::vector<Bytes> units = sentUnits();
        EXPECT_EQ(units.size(), 1u) << c.what << ": the ping behind it is answered at once";
        EXPECT_TRUE(!units.empty() && bodyU16(units.back(), 0) == 0xBEEF) << c.what;
        process();  // what was left waiting, for the next case
    }
}

// The same units, cut anywhere, down to single bytes, give the same deliveries and answers.
TEST_F(Receiving, UnitsSplitAnywhereGiveTheSameEvents)
{
    Data asks, request, ordered;
    asks.packetId = 1;
    asks.flags = 0x001;
    asks.payload = "first";
    request.packetId = 2;
    request.flags = 0x010;
    ordered.packetId = 3;
    ordered.flags = 0x008;
    ordered.sequence = 1;
    const Bytes stream = Bytes("\xDA\xDA", 2) + asks.packet() + packet(3, u16(5) + u16(4)) + request.packet() +
                         packet(5, u16(6) + u16(0x01)) + ordered.packet() + Bytes("\xDA\xDA", 2);
    auto run = [&](std::vector<size_t> cuts) {
        attach();
        settings.receiveSequence.clear();
        handler.deliveries.clear();
        traffic.keepalives.clear();
        size_t at = 0;
        for (size_t cut : cuts) {
            feed(stream.substr(at, cut - at));
            at = cut;
        }
        feed(stream.substr(at));
        std::string events;
        for (const Delivery& d : handler.deliveries)
            events += d.kind + ":" + d.payload + ";";
        for (const Bytes& unit : sentUnits())
            events += "sent " + std::to_string(opcodeOf(unit)) + ";";
        return events + std::to_string(traffic.keepalives.size());
    };
    const std::string whole = run({});
    EXPECT_EQ(whole, "data:first;request:;data:;sent 3;sent 1;2");
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(run(everyByte), whole);
    std::mt19937 rng(38);
    for (int round = 0; round < 20; ++round) {
        std::set<size_t> cuts;
        for (int i = 0; i < 8; ++i)
            cuts.insert(1 + rng() % (stream.size() - 1));
        EXPECT_EQ(run(std::vector<size_t>(cuts.begin(), cuts.end())), whole) << round;
    }
}

// Running out of memory at each step of receiving a request: it is delivered with a live
// token or refused, never half-done, and the link goes on.
TEST_F(Receiving, OutOfMemoryAtEachStepOfReceiving)
{
    settings.setPeer(kRelay.getHostId(), {32, 64}, kKey);
    Data request;
    request.packetId = 0x99;
    request.flags = 0x011;
    request.payload = Bytes(2000, 'r');
    request.descriptor = Bytes("\x40\x20");
    encodeByRelay({&request}, kKey);
    const Bytes bytes = request.packet();
    int refused = 0;
    deliver(bytes);
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            handler.deliveries.clear();
            process();
        },
        [&](bool failedRun) {
            const std::vector<Bytes> units = sentUnits();
            if (!handler.deliveries.empty()) {
                EXPECT_TRUE(mux->receivedPacketExists(handler.deliveries[0].token));
                EXPECT_EQ(handler.deliveries[0].payload, request.payload);
                mux->nackReceivedPackets(0, 18, 0xFFFF);
                sentUnits();
            } else {
                ++refused;
            }
            EXPECT_FALSE(mux->hasPendingData());
            feed(packet(3, u16(1) + u16(0)));
            EXPECT_EQ(sentUnits().size(), 1u) << "the link goes on";
            deliver(bytes);
            (void)failedRun;
            (void)units;
        });
    EXPECT_GT(refused, 0);
}
