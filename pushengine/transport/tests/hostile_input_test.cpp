// What a hostile relay can send: inner lengths past the packet, bad versions and opcodes,
// unknown contents, and seeded random bodies. Each is followed by a ping that must be
// answered; ASan and UBSan watch every read.
#include <gtest/gtest.h>

#include <random>

#include "link_fixture.h"

using namespace yx::test;

namespace {

class HostileInput : public Link {};

Bytes dataBody(uint16_t flags, const Bytes& rest) { return u16(9) + u16(static_cast<uint16_t>(1 | flags << 2)) + rest; }

}  // namespace

TEST_F(HostileInput, InnerLengthsPastThePacket)
{
    struct Case {
        const char* what;
        Bytes unit;
        std::vector<uint8_t> nackReasons;
    } cases[] = {
        {"empty DATA body", packet(0, Bytes()), {}},
        {"DATA without its flags", packet(0, u16(9)), {}},
        {"descriptor longer than the body", packet(0, dataBody(0x001, Bytes("\xC8\x20\x40", 3))), {50}},
        {"descriptor cut in a two-byte id", packet(0, dataBody(0x001, Bytes("\x01\xE0", 2))), {50}},
        {"sequence number missing", packet(0, dataBody(0x008, Bytes())), {}},
        {"no content id", packet(0, dataBody(0x001, Bytes(1, '\0'))), {}},
        {"half a command id", packet(0, dataBody(0x001, Bytes("\x00\x01\x00\x02", 4))), {}},
        {"odd ACK", packet(1, Bytes("\x00\x05\x00", 3)), {}},
        {"NACK short of an entry", packet(2, Bytes(10, '\x01')), {}},
        {"NACK entry cut", packet(2, Bytes(11 + 5, '\x01')), {}},
        {"PING without flags", packet(3, u16(3)), {}},
        {"PING route under its fixed part", header(3, 27, kRelay, kDevice) + u16(4) + Bytes(), {}},
        {"PING route cut", packet(3, u16(4) + u16(0x02) + Bytes(5, 'r')), {}},
        {"STATUS under its fixed part", packet(5, u16(4)), {}},
        {"STATUS list cut", packet(5, u16(4) + u16(0x02) + Bytes(1, 'x')), {}},
        {"PACK of one byte", packet(4, Bytes(1, '\x01')), {}},
        {"version 2", header(0, 30, kRelay, kDevice, 7, 2) + Bytes(5, 'v'), {0}},
        {"opcode 9", header(9, 27, kRelay, kDevice) + u16(1), {1}},
        {"content 0", packet(0, dataBody(0x001, Bytes(1, '\0') + u16(0) + u16(77))), {}},
        {"content 0xFFFF", packet(0, dataBody(0x001, Bytes(1, '\0') + u16(0xFFFF) + u16(0xFFFF))), {}},
        {"unnamed content and command", packet(0, dataBody(0x010, Bytes(1, '\0') + u16(999) + u16(4242))), {}},
    };
    for (const Case& c : cases) {
        feed(c.unit);
        std::vector<uint8_t> reasons;
        for (const Bytes& unit : sentUnits())
            if (opcodeOf(unit) == 2)
                reasons.push_back(nackReason(unit));
        EXPECT_EQ(reasons, c.nackReasons) << c.what;
        expectPingAnswered(c.what);
    }
}

TEST_F(HostileInput, UnknownContentsWithoutAHandlerAreRefused)
{
    mux->setDefaultContentHandler(nullptr);
    for (uint16_t content : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{999}}) {
        feed(packet(0, dataBody(0x001, Bytes(1, '\0') + u16(content) + u16(1))));
        const std::vector<Bytes> units = sentUnits();
        ASSERT_EQ(units.size(), 1u) << content;
        EXPECT_EQ(nackReason(units[0]), 24) << content;
        expectPingAnswered("content " + std::to_string(content));
    }
}

// Valid units with their bodies changed at random, a seed per round: the header's size is
// kept, so every unit ends where it says, and whatever the body holds the ping after it is
// answered.
TEST_F(HostileInput, SeededRandomBodies)
{
    settings.setPeer(kRelay.getHostId(), {32, 64, 97}, Bytes("fedcba9876543210", 16));
    mux->allowUnencryptedContent(256, -1);
    const uint16_t sent = settings.nextPacketId;
    ASSERT_EQ(mux->sendData(0, &kRelay, 256, 1, nullptr, &observer, tokenOf(1), false, false, 1, false, false, nullptr),
              yx::kOk);
    const Bytes templates[] = {
        packet(0, dataBody(0x019, u16(1) + Bytes("\x03\x61\x40\x20", 4) + Bytes(64, 'e'))),
        packet(0, dataBody(0x001, Bytes("\x01\x20", 2) + Bytes("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))),
        packet(1, u16(sent) + u16(sent + 1)),
        packet(2, u16(sent) + address(kRelay) + Bytes(1, '\x17')),
        packet(3, u16(5) + u16(0x02) + address(kRelay)),
        packet(4, u16(sent)),
        packet(5, u16(6) + u16(0x0F) + u16(sent) + u16(9)),
    };
    std::mt19937 rng(3801);
    for (int round = 0; round < 700; ++round) {
        Bytes unit = templates[round % std::size(templates)];
        const int changes = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < changes; ++i)
            unit[25 + rng() % (unit.size() - 25)] = static_cast<char>(rng());
        feed(unit);
        expectPingAnswered("round " + std::to_string(round));
    }
}

// A header's size field of each class, on a link whose input buffer holds 8 KiB: one shorter
// than the header itself is refused (65, packet id 0) and only its 25 bytes are taken; a size
// the buffer cannot hold, valid or past the largest, is skipped whole as it arrives, DATA
// refused with its own id (22) and anything else silently; the ping after it is answered.
TEST_F(HostileInput, HeaderSizesOfEachClass)
{
    settings.profile.putInt(202, 8192);
    attach();
    struct Case {
        uint8_t opcode;
        uint32_t size;
        std::vector<uint8_t> nackReasons;
    } cases[] = {
        {0, 0, {65}},        {5, 0, {65}},      {0, 24, {65}},       {1, 24, {65}},
        {0, 25, {}},         {5, 25, {}},       {0, 0x500000, {22}}, {5, 0x500000, {}},
        {0, 0x500001, {22}}, {5, 0x500001, {}}, {0, 0xFFFFFF, {22}}, {3, 0xFFFFFF, {}},
    };
    const Bytes block(64 * 1024, '\x5A');
    for (const Case& c : cases) {
        const std::string what = "opcode " + std::to_string(c.opcode) + " size " + std::to_string(c.size);
        feed(header(c.opcode, c.size, kRelay, kDevice));
        for (uint32_t left = c.size > 25 ? c.size - 25 : 0; left > 0;) {
            const uint32_t n = std::min<uint32_t>(left, static_cast<uint32_t>(block.size()));
            feed(block.substr(0, n));
            left -= n;
        }
        std::vector<std::string> refusals;
        for (const Bytes& unit : sentUnits())
            if (opcodeOf(unit) == 2)
                refusals.push_back(std::to_string(nackReason(unit)) + ":" + std::to_string(bodyU16(unit, 0)));
        std::vector<std::string> expected;
        for (uint8_t reason : c.nackReasons)
            expected.push_back(std::to_string(reason) + ":" + std::to_string(reason == 22 ? 0x5A5A : 0));
        EXPECT_EQ(refusals, expected) << what;
        expectPingAnswered(what);
    }
}
