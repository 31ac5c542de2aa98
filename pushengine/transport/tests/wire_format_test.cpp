// The link's bytes: addresses, headers and their validation, codec ids, profiles.
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/transport/transport_profile.h"

using namespace yx::test;

TEST(TransportAddress, WireFormTypesAndParts)
{
    const YxTransportAddress a(0x123456, 0x89ABCDEF, 7);
    YxDynamicBufferOutputStream out;
    ASSERT_EQ(a.serialize(&out), yx::kOk);
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(out.getBuffer()), out.getLength()),
              Bytes("\x12\x34\x56\x07\x89\xAB\xCD\xEF", 8));
    EXPECT_EQ(a.getNOCType(), 0u);
    EXPECT_EQ(a.getHostType(), 2u);
    EXPECT_EQ(a.getNOCIdInstanceId(), 0x12345607u);
    const YxTransportAddress read(reinterpret_cast<const unsigned char*>("xx\x12\x34\x56\x07\x89\xAB\xCD\xEF"), 2);
    EXPECT_TRUE(read.equals(&a));
    EXPECT_EQ(YxTransportAddress(a, 9).getInstanceId(), 9);
}

TEST(TransportAddress, EqualityAndOrder)
{
    const YxTransportAddress base(0x123456, 0x89ABCDEF, 0), five(0x123456, 0x89ABCDEF, 5), otherHost(0x123456, 0x11, 5),
        otherNoc(0x123457, 0x89ABCDEF, 5), six(five, 6);
    struct Case {
        const char* what;
        bool got, want;
    } cases[] = {
        {"equals differs by instance", base.equals(&five), false},
        {"equalsBase ignores instance", base.equalsBase(&five), true},
        {"equalsBase sees the host", five.equalsBase(&otherHost), false},
        {"isLocal ignores the host", five.isLocal(&otherHost), true},
        {"isLocal sees the NOC", five.isLocal(&otherNoc), false},
        {"null address", base.equals(nullptr) || base.equalsBase(nullptr) || base.isLocal(nullptr), false},
        {"instance 0 compares by NOC and host", YxTransportAddress::compareFunction(&base, &five) == 0, true},
        {"both instances set compare word 1", YxTransportAddress::compareFunction(&five, &six) != 0, true},
        {"hosts order when NOCs agree", YxTransportAddress::compareFunction(&otherHost, &five) != 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PacketHeader, ValidationKeepsTheLastFailingCheck)
{
    struct Case {
        uint8_t version, opcode;
        uint32_t size;
        bool valid;
        uint8_t reason;
    } cases[] = {
        {2, 9, 0x500001, false, 65}, {1, 5, 0x500000, true, 0}, {2, 0, 27, false, 0},
        {1, 6, 27, false, 1},        {2, 6, 27, false, 1},      {1, 0, 0x500001, false, 65},
    };
    for (const Case& c : cases) {
        YxTransportPacketHeader h(c.version, c.opcode, c.size, kRelay, kDevice, 0);
        EXPECT_EQ(h.isValid(), c.valid) << int(c.version) << "/" << int(c.opcode) << "/" << c.size;
        if (!c.valid) {
            EXPECT_EQ(h.getValidationReasonCode(), c.reason);
        }
    }
}

TEST(PacketHeader, TwentyFiveBytesBothWays)
{
    const Bytes wire = header(3, 29, kRelay, kDevice, 7);
    YxTransportPacketHeader read(reinterpret_cast<const unsigned char*>(wire.data()) + 2);
    YxDynamicBufferOutputStream out;
    ASSERT_EQ(read.serialize(&out), yx::kOk);
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(out.getBuffer()), out.getLength()), wire);
    EXPECT_STREQ(read.getOpcodeString(), "ping");
    EXPECT_STREQ(YxTransportPacketHeader(1, 9, 25, kRelay, kDevice, 0).getOpcodeString2(), "an unknown");
}

TEST(PacketHeader, CodecIdsTakeOneOrTwoBytes)
{
    unsigned char out[2];
    ASSERT_EQ(yx::transport::writeCodecId(0xE001, out), 2u);
    EXPECT_EQ(out[0], 0xE0);
    EXPECT_EQ(out[1], 0x01);
    for (uint16_t id : {32, 64, 96, 97})
        EXPECT_EQ(yx::transport::writeCodecId(id, out), 1u) << id;
}

TEST(TransportProfile, RelayAndDeviceProfiles)
{
    const YxTransportProfile relay = YxTransportProfile::createRelayProfile(YxString(u"1.0"));
    EXPECT_EQ(relay.getCount(), 4);
    EXPECT_EQ(relay.getShort(1, -1), 0);
    EXPECT_TRUE(relay.getString(2).equals(YxString(u"Relay Server")));
    EXPECT_TRUE(relay.getString(3).equals(YxString(u"1.0")));
    const YxObjectList codecs = relay.getList(200);
    ASSERT_EQ(codecs.getSize(), 4u);
    const int16_t want[] = {32, 64, 97, 96};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(codecs.getShortAt(i, 0), want[i]);

    const YxString s(u"x");
    const YxTransportProfile device = YxTransportProfile::createDeviceProfile(
        s, s, YxTransportProfile::getAllCodecs(), s, s, s, s, s, YxString(YxObject()), s, YxString(YxObject()), s, s,
        YxString(YxObject()), -1, YxString(YxObject()), YxString(YxObject()));
    EXPECT_EQ(device.getShort(1, -1), 1);
    for (int32_t absent : {104, 106, 108, 107, 111, 112})
        EXPECT_FALSE(device.containsKey(absent)) << absent;
    for (int32_t present : {1, 2, 3, 200, 6, 102, 103, 7, 5, 8, 110, 105})
        EXPECT_TRUE(device.containsKey(present)) << present;
}
