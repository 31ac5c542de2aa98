// The compound-file stream interface over memory: positions held to the bytes, short reads
// and little-endian values.
#include <gtest/gtest.h>

#include <cstdint>

#include "ebase/sv_stream.h"

TEST(SvMemoryStreamTest, PositionsStayWithinTheBytes)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    SvMemoryStream stream(bytes, sizeof bytes);
    EXPECT_EQ(stream.Size(), 6u);
    EXPECT_EQ(stream.Seek(4), 4u);
    EXPECT_EQ(stream.SeekRel(-3), 1u);
    EXPECT_EQ(stream.SeekRel(-10), 0u) << "held at the start";
    EXPECT_EQ(stream.SeekRel(100), 6u) << "held at the end";
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Seek(0xFFFFFFFFu), 6u);
    SvMemoryStream none(nullptr, 50);
    EXPECT_EQ(none.Size(), 0u) << "no bytes, whatever the length";
    uint8_t out[4];
    EXPECT_EQ(none.Read(out, 4), 0u);
}

TEST(SvMemoryStreamTest, ShortReadsDeliverWhatIsThereAndMarkTheEnd)
{
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    SvMemoryStream stream(bytes, sizeof bytes);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 2), 2u);
    EXPECT_FALSE(stream.IsEof());
    EXPECT_EQ(stream.Read(out, 8), 3u);
    EXPECT_EQ(out[0], 0x33);
    EXPECT_EQ(out[2], 0x55);
    EXPECT_TRUE(stream.IsEof());
    stream.Seek(1);
    EXPECT_FALSE(stream.IsEof()) << "a seek clears the mark";
}

TEST(SvMemoryStreamTest, ValuesAreLittleEndianAndAShortOneReadsZero)
{
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0x80, 0x01, 0x02};
    SvMemoryStream stream(bytes, sizeof bytes);
    uint32_t u32 = 0;
    int16_t s16 = 0;
    uint8_t u8 = 0;
    stream >> u32 >> s16 >> u8;
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(u8, 0x80);
    EXPECT_EQ(stream.Tell(), 7u);
    int32_t s32 = 7;
    stream >> s32;
    EXPECT_EQ(s32, 0) << "two bytes left of four";
    EXPECT_TRUE(stream.IsEof());
    stream.Seek(7);
    uint16_t u16 = 0;
    stream >> u16;
    EXPECT_EQ(u16, 0x0201);
}
