// The download frame link over the USB device: what the PC's side reads on the wire for
// the phone's answers, and what the receiver makes of the bytes it is fed.
#include "vorn_dload/protocol.h"
#include "core/testing/usb_fixture.h"

#include "base/debug.h"
#include "base/le_bytes.h"

#include <cstring>
#include <string>

namespace {

using vorn::dload::Bytes;
using vorn::dload::encode_frame;
using vorn::dload::Frame;
using vorn::dload::FrameDecoder;
using vorn::hw::RunEnd;
using vorn::hw::UsbSpeed;

class Link : public usbtest::UsbDevice {
protected:
    void SetUp() override
    {
        start(UsbSpeed::High);
        ASSERT_TRUE(host().enumerate());
        g_Dload.bPacketRcvd = 0;
        g_Hdlc.PacketLen = 0;
    }
    // Everything the phone sent until it has been quiet for a while.
    Bytes wire()
    {
        host().run_until([] { return false; }, 20'000'000);
        return host().take_received();
    }
    void feed(const Bytes& bytes) { DloadReceive(bytes.data(), uint32_t(bytes.size())); }

    FrameDecoder decoder_;
};

TEST(Fcs16, TableAndCheckValueAreThoseOfThePointToPointProtocol)
{
    EXPECT_EQ(CRC_Table[1], 0x1189);
    uint16_t crc = CRC_16_L_SEED;
    for (char c : std::string("123456789"))
        crc = CRC_16_L_STEP(crc, uint8_t(c));
    EXPECT_EQ(uint16_t(~crc), 0x906E) << "check value";
    // Folding the complemented FCS in, low byte first, leaves the good residue.
    uint8_t fcs[2];
    le16_put(fcs, uint16_t(~crc));
    for (uint8_t b : fcs)
        crc = CRC_16_L_STEP(crc, b);
    EXPECT_EQ(crc, CRC_16_L_OK_NEG);
    // The table agrees with a bit-by-bit computation for every byte value.
    for (unsigned b = 0; b < 256; ++b) {
        const uint8_t byte = uint8_t(b);
        EXPECT_EQ(CRC_16_L_STEP(0xFFFF, byte), vorn::dload::fcs16_update(0xFFFF, &byte, 1)) << b;
    }
}

TEST(ResponseNames, ThePcToolNamesEveryAnswerAsThePhoneDoes)
{
    for (uint8_t code = 0; code < DLOAD_RESPONSE_COUNT; ++code)
        EXPECT_STREQ(vorn::dload::response_name(code), dload_response_type_str[code]);
}

TEST_F(Link, AckEchoesTheFrameNumber)
{
    g_Hdlc.FrameNum = 0x31;
    DloadResponse(ACK, 0);
    EXPECT_EQ(wire(), (Bytes{0x7E, 0x31, 0x02, 0x6A, 0xD3, 0x7E}));
}

TEST_F(Link, FlagAndEscapeAreStuffedInPayloadAndFcsButNotInTheFrameNumber)
{
    // A two-byte payload whose FCS holds a flag or an escape byte.
    Bytes fcs_case;
    for (unsigned v = 0; v < 0x10000 && fcs_case.empty(); ++v) {
        Bytes p(2);
        le16_put(p.data(), uint16_t(v));
        uint8_t fcs[2];
        le16_put(fcs, vorn::dload::frame_fcs(p));
        for (uint8_t b : fcs)
            if (b == 0x7E || b == 0x7D)
                fcs_case = p;
    }
    ASSERT_FALSE(fcs_case.empty());

    struct Row {
        uint16_t frame_number;
        Bytes payload;
        Bytes wire_starts;
    } rows[] = {
        {0x01, {0x7E}, {0x7E, 0x01, 0x7D, 0x5E}},
        {0x02, {0x7D}, {0x7E, 0x02, 0x7D, 0x5D}},
        {0x03, {0x11, 0x7E, 0x7D, 0x20}, {0x7E, 0x03, 0x11, 0x7D, 0x5E, 0x7D, 0x5D, 0x20}},
        {0x7D, {0x11}, {0x7E, 0x7D, 0x11}},
        {0x04, fcs_case, {0x7E, 0x04}},
    };
    for (const Row& r : rows) {
        g_Hdlc.FrameNum = r.frame_number;
        DloadTransmite(r.payload.data(), uint32_t(r.payload.size()), 0);
        const Bytes got = wire();
        EXPECT_EQ(got, encode_frame(uint8_t(r.frame_number), r.payload)) << "frame " << r.frame_number;
        EXPECT_TRUE(std::equal(r.wire_starts.begin(), r.wire_starts.end(), got.begin()));
        const std::vector<Frame> frames = decoder_.feed(got.data(), got.size());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].fcs_ok);
        EXPECT_EQ(frames[0].payload, r.payload);
    }
}

TEST_F(Link, CommandByteLeadsThePayloadUnderTheSameFcs)
{
    g_Hdlc.FrameNum = 9;
    const uint8_t data[] = {0x4E, 0x4F};
    DloadTransmite(data, sizeof data, 0x70);
    EXPECT_EQ(wire(), encode_frame(9, {0x70, 0x4E, 0x4F}));
}

Bytes payload_of(size_t n)
{
    Bytes p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(i % 0x7C);
    return p;
}

// Only the frame number and the flags of a frame, without its opening flag.
Bytes without_opening_flag(Bytes frame) { return Bytes(frame.begin() + 1, frame.end()); }

TEST_F(Link, ReceiverTakesWellFormedFramesAndKeepsTheirLength)
{
    struct Row {
        const char* why;
        Bytes wire;
        bool received;
        uint16_t frame_number;
        Bytes payload;
    };
    Bytes two_flags_then_frame{0x7E, 0x7E};
    for (const Bytes& part :
         {without_opening_flag(encode_frame(5, {0x11, 0x22})), without_opening_flag(encode_frame(6, {0x33}))})
        two_flags_then_frame.insert(two_flags_then_frame.end(), part.begin(), part.end());
    Bytes frame_then_next_start = encode_frame(1, {0x70});
    frame_then_next_start.insert(frame_then_next_start.end(), {0x7E, 0x02, 0x11});

    const Row rows[] = {
        {"one payload byte and the FCS", encode_frame(9, {0x70}), true, 9, {0x70}},
        {"stuffed bytes come back", encode_frame(1, {0x7E, 0x7D, 0x5E}), true, 1, {0x7E, 0x7D, 0x5E}},
        {"leading garbage before the flag is ignored",
         [] {
             Bytes b{0x01, 0x02};
             const Bytes f = encode_frame(3, {0xAA});
             b.insert(b.end(), f.begin(), f.end());
             return b;
         }(),
         true,
         3,
         {0xAA}},
        {"two flags leave the receiver idle; the closing flag opens the next frame",
         two_flags_then_frame,
         true,
         6,
         {0x33}},
        {"a frame starting later in the same slot clears the received mark", frame_then_next_start, false, 2, {}},
        {"33,279 bytes with the FCS", encode_frame(4, payload_of(MAX_PACKET_LEN - 1 - 2)), true, 4,
         payload_of(MAX_PACKET_LEN - 1 - 2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        DloadInit();
        g_Dload.bPacketRcvd = 0;
        feed(r.wire);
        EXPECT_EQ(g_Dload.bPacketRcvd, r.received ? 1u : 0u);
        EXPECT_EQ(g_Hdlc.FrameNum, r.frame_number);
        if (r.received) {
            EXPECT_EQ(g_Hdlc.PacketLen, r.payload.size());
            EXPECT_EQ(Bytes(g_Hdlc.RxBuff, g_Hdlc.RxBuff + r.payload.size()), r.payload);
            EXPECT_EQ(g_Hdlc.State, HDLC_STATE_IDLE);
        }
    }
    EXPECT_TRUE(wire().empty()) << "the link answers nothing by itself";
}

struct BrokenFrame {
    const char* name;
    Bytes wire;
    uint8_t frame_number;
    DLOAD_RESPONSE_TYPE nak;
};

class BrokenFrames : public Link, public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(BrokenFrames, AreAnsweredByTheirNakAndTheDebugFrameThenNothingMore)
{
    const BrokenFrame& c = GetParam();
    const auto end = vorn::hw::run_end_of([&] { feed(c.wire); });
    ASSERT_TRUE(end.has_value()) << "the receiver halts";
    EXPECT_EQ(end->end, RunEnd::Halted);
    EXPECT_EQ(g_Dload.bPacketRcvd, 0u) << "nothing reaches the dispatcher";

    // The halted phone still served the host until the run's time ran out.
    const Bytes bytes = host().take_received();
    const std::vector<Frame> frames = decoder_.feed(bytes.data(), bytes.size());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].number, c.frame_number);
    EXPECT_TRUE(frames[0].fcs_ok);
    EXPECT_EQ(frames[0].payload, (Bytes{uint8_t(c.nak), 0, 0, 0, 0}));
    EXPECT_EQ(frames[1].number, c.frame_number);
    EXPECT_TRUE(frames[1].fcs_ok);
    ASSERT_EQ(frames[1].payload.size(), BOOT_DEBUG_BUFF_SIZE);
    EXPECT_EQ(frames[1].payload[0], 0x25);
    EXPECT_EQ(frames[1].payload[1], c.frame_number);
    const std::string log(frames[1].payload.begin() + BOOT_DEBUG_BUFF_START, frames[1].payload.end());
    EXPECT_NE(log.find(std::string("DloadResponse : ") + dload_response_type_str[c.nak]), std::string::npos);
}

Bytes bad_fcs_frame()
{
    Bytes f = encode_frame(0x05, {0x70, 0x01});
    f[f.size() - 2] ^= 0x01;  // the FCS's high byte is not a flag or an escape here
    return f;
}

Bytes oversized_frame()
{
    Bytes f{0x7E, 0x06};
    const Bytes p = payload_of(MAX_PACKET_LEN);
    f.insert(f.end(), p.begin(), p.end());
    return f;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFrames,
                         ::testing::Values(BrokenFrame{"WrongFcs", bad_fcs_frame(), 0x05, NAK_INVALID_FCS},
                                           BrokenFrame{
                                               "OnlyTheFcs", {0x7E, 0x07, 0x12, 0x34, 0x7E}, 0x07, NAK_EARLY_END},
                                           BrokenFrame{"The33280thByte", oversized_frame(), 0x06, NAK_TOO_LARGE}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
