// The decompressor on blocks assembled by hand, stream by stream: what each kind of
// group produces, and corrupt blocks refused with their message.
#include "os_launch_fixture.h"

#include <string>

namespace {

// A block's streams: bits as a string of 0s and 1s (blanks ignored), bytes, literals.
struct BlockParts {
    uint32_t n;
    std::string bits;
    Bytes bytes;
    std::vector<uint16_t> literals;
};

Bytes bit_stream(const std::string& text)
{
    Bytes out;
    uint32_t count = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (count % 16 == 0)
            out.resize(out.size() + 2, 0);
        if (c == '1')
            out[count / 8] |= uint8_t(0x80 >> (count % 8));
        ++count;
    }
    return out;
}

Bytes assemble(const BlockParts& p)
{
    const Bytes bits = bit_stream(p.bits);
    Bytes block(PAKROB_BLOCK_HEADER_SIZE);
    le32_put(block.data(), p.n);
    le32_put(block.data() + 4, uint32_t(bits.size()));
    le32_put(block.data() + 8, uint32_t(p.bytes.size()));
    block.insert(block.end(), bits.begin(), bits.end());
    block.insert(block.end(), p.bytes.begin(), p.bytes.end());
    for (uint16_t v : p.literals) {
        block.resize(block.size() + 2);
        le16_put(&block[block.size() - 2], v);
    }
    return block;
}

// The first group's literals: 0x1100, 0x2200, ... 0x8800.
std::vector<uint16_t> first_group(std::vector<uint16_t> more = {})
{
    std::vector<uint16_t> l = {0x1100, 0x2200, 0x3300, 0x4400, 0x5500, 0x6600, 0x7700, 0x8800};
    l.insert(l.end(), more.begin(), more.end());
    return l;
}

std::vector<uint16_t> halfwords(const Bytes& out)
{
    std::vector<uint16_t> h(out.size() / 2);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = le16_get(&out[2 * i]);
    return h;
}

std::vector<uint16_t> repeated(const std::vector<uint16_t>& pattern, size_t times)
{
    std::vector<uint16_t> out;
    while (times--)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// `pattern` repeated until `count` halfwords.
std::vector<uint16_t> cycled(const std::vector<uint16_t>& pattern, size_t count)
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(pattern[i % pattern.size()]);
    return out;
}

class Decompress : public OsLaunchTest {
protected:
    int32_t run(const BlockParts& parts, uint32_t maxByte, Bytes& out)
    {
        const Bytes block = assemble(parts);
        out.assign(parts.n + 32, 0xCD);
        MAX_BYTE = maxByte;
        return PakroBFotaDecompress(block.data(), uint32_t(block.size()), out.data());
    }
};

TEST_F(Decompress, EachKindOfGroup)
{
    using H = std::vector<uint16_t>;
    const uint16_t l6 = 0x7700, l7 = 0x8800;
    struct Case {
        const char* what;
        BlockParts parts;
        H want;  // the output's halfwords after the first group
    };
    const std::vector<Case> cases = {
        {"only the first group", {16, "", {}, first_group()}, {}},
        {"a literal group", {32, "01", {}, first_group({1, 2, 3, 4, 5, 6, 7, 8})}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"selector 0xFF with no flags at the first distance repeats the preceding 4 bytes four times",
         {32, "1 0000", {0xFF}, first_group()},
         {l6, l7, l6, l7, l6, l7, l6, l7}},
        {"coded halfwords: a table difference, then a literal; the rest copied",
         {32, "1 0000 0 1", {0x3F, 3}, first_group({0xBEEF})},
         {uint16_t(l6 ^ 0x0002), 0xBEEF, uint16_t(l6 ^ 0x0002), 0xBEEF, uint16_t(l6 ^ 0x0002), 0xBEEF,
          uint16_t(l6 ^ 0x0002), 0xBEEF}},
        {"pair modes 1 and 2 copy the second and the first halfword",
         {32, "1 0000 1 1", {0x6F}, first_group({0xA001, 0xA002})},
         {0xA001, l7, 0xA001, 0xA002, 0xA001, 0xA002, 0xA001, 0xA002}},
        {"a distance from the byte stream",
         {32, "1 1000 1", {0xFF, 8}, first_group()},
         {0x1100, 0x2200, 0x3300, 0x4400, 0x5500, 0x6600, 0x7700, 0x8800}},
        {"a distance from the literal stream",
         {32, "1 1000 0", {0xFF}, first_group({7})},
         {0x2200, 0x3300, 0x4400, 0x5500, 0x6600, 0x7700, 0x8800, 0x2200}},
        {"a distance changed for the second half of the group",
         {32, "1 0010 1", {0xFF, 8}, first_group()},
         {l6, l7, l6, l7, 0x5500, 0x6600, 0x7700, 0x8800}},
        {"a repeat run counted in 4 bits", {48, "001 0 0010", {}, first_group()}, repeated({l6, l7}, 8)},
        {"a repeat run counted in the byte stream", {48, "001 1", {2}, first_group()}, repeated({l6, l7}, 8)},
        {"a repeat run at a distance of three continues the three halfwords' pattern",
         {48, "1 1000 1 001 0 0001", {0xFF, 3}, first_group()},
         cycled({0x6600, 0x7700, 0x8800}, 16)},
        {"a long repeat run at a distance of three",
         {32 + 255 * 16, "1 1000 1 001 1", {0xFF, 3, 255}, first_group()},
         cycled({0x6600, 0x7700, 0x8800}, 8 + 255 * 8)},
        {"a repeat run at a distance longer than itself copies what lies there",
         {80,
          "000 0 0010 1 1000 1 001 0 0001",
          {0xFF, 24},
          first_group({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
         {1,      2,      3,      4,      5,      6,      7,      8,      9, 10, 11, 12, 13, 14, 15, 16,
          0x1100, 0x2200, 0x3300, 0x4400, 0x5500, 0x6600, 0x7700, 0x8800, 1, 2,  3,  4,  5,  6,  7,  8}},
        {"copies at a distance of zero leave the output as it was",
         {48, "1 1000 1 001 0 0001", {0xFF, 0}, first_group()},
         H(16, 0xCDCD)},
        {"a run of literal groups",
         {48, "000 0 0010", {}, first_group({9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8})},
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"tail bytes from the byte stream",
         {22, "", {0x34, 0x12, 0x78, 0x56, 0xBC, 0xDA}, first_group()},
         {0x1234, 0x5678, 0xDABC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        ASSERT_EQ(run(c.parts, PAKROB_SBLK_SIZE, out), int32_t(c.parts.n));
        EXPECT_EQ(g_halvo_read_byte, c.parts.n);
        const H& want = c.want;
        const H got = halfwords(out);
        EXPECT_EQ(H(got.begin(), got.begin() + 8), first_group());
        EXPECT_EQ(H(got.begin() + 8, got.begin() + 8 + long(want.size())), want);
        EXPECT_EQ(out[c.parts.n], 0xCD) << "nothing written past N";
    }
}

TEST_F(Decompress, ABlockSmallerThanAGroupIsItsTailBytes)
{
    Bytes out;
    ASSERT_EQ(run({5, "", {1, 2, 3, 4, 5}, {}}, PAKROB_SBLK_SIZE, out), 5);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{1, 2, 3, 4, 5, 0xCD}));
}

TEST_F(Decompress, ALargestBlockShortOfTheLimitEndsWithItsTailBytes)
{
    // 16,383 groups: the first, then repeat runs of at most 255 groups, then 8 bytes.
    const uint32_t n = PAKROB_SBLK_SIZE - 8;
    BlockParts parts{n, "", {}, first_group()};
    for (uint32_t left = n / 16 - 1; left > 0;) {
        const uint32_t run = left < 255 ? left : 255;
        parts.bits += "001 1";
        parts.bytes.push_back(uint8_t(run));
        left -= run;
    }
    for (uint8_t b = 1; b <= 8; ++b)
        parts.bytes.push_back(b);
    Bytes out;
    ASSERT_EQ(run(parts, PAKROB_SBLK_SIZE, out), int32_t(n));
    EXPECT_EQ(g_halvo_read_byte, n);
    EXPECT_EQ(Bytes(out.begin() + n - 8, out.begin() + n), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(halfwords(Bytes(out.begin() + n - 12, out.begin() + n - 8)), (std::vector<uint16_t>{0x7700, 0x8800}));
}

// A literal stream that runs out inside a literal group or a run of them gives the values
// it has, then a zero, and ends the block there.
TEST_F(Decompress, ALiteralStreamThatRunsOutGivesWhatItHas)
{
    for (const char* bits : {"01", "000 0 0010"}) {
        SCOPED_TRACE(bits);
        Bytes out;
        EXPECT_EQ(run({48, bits, {}, first_group({1, 2, 3})}, PAKROB_SBLK_SIZE, out), 0);
        const std::vector<uint16_t> got = halfwords(out);
        EXPECT_EQ(std::vector<uint16_t>(got.begin() + 8, got.begin() + 13),
                  (std::vector<uint16_t>{1, 2, 3, 0, 0xCDCD}));
    }
}

TEST_F(Decompress, StreamOffsetsLargerThanTheOutputAreRefusedUnread)
{
    Bytes block = assemble({16, "", {}, first_group()});
    le32_put(block.data() + 4, 10);
    le32_put(block.data() + 8, 7);  // A + L = 17 > N
    Bytes out(32, 0xCD);
    MAX_BYTE = PAKROB_SBLK_SIZE;
    EXPECT_EQ(PakroBFotaDecompress(block.data(), uint32_t(block.size()), out.data()), -1);
    EXPECT_EQ(out, Bytes(32, 0xCD));
}

TEST_F(Decompress, CorruptBlocksAreRefusedWithTheirMessage)
{
    struct Case {
        const char* what;
        BlockParts parts;
        uint32_t maxByte;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a run of no groups", {32, "001 0 0000", {}, first_group()}, PAKROB_SBLK_SIZE, "run of no groups"},
        {"more output than the call allows",
         {32, "01", {}, first_group(std::vector<uint16_t>(8, 1))},
         16,
         "output beyond its limit"},
        {"a copy distance before the output start",
         {32, "1 1000 1", {0xFF, 9}, first_group()},
         PAKROB_SBLK_SIZE,
         "copy distance before the output start"},
        {"a repeat run reaching before the output start",
         {48, "1 1000 1 11111111 001 0 0001", {0x00, 100}, first_group(std::vector<uint16_t>(8, 5))},
         PAKROB_SBLK_SIZE,
         "copy distance before the output start"},
        {"a bit stream that ends inside a group", {32, "", {}, first_group()}, PAKROB_SBLK_SIZE, "bit stream overrun"},
        {"a byte stream that ends before the selector",
         {32, "1 0000", {}, first_group()},
         PAKROB_SBLK_SIZE,
         "byte stream overrun"},
        {"a literal stream that ends inside a group",
         {32, "01", {}, first_group({1, 2, 3})},
         PAKROB_SBLK_SIZE,
         "literal stream overrun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        Bytes out;
        EXPECT_EQ(run(c.parts, c.maxByte, out), 0);
        EXPECT_NE(log().find(std::string("PakroBFotaDecompress: ") + c.message), std::string::npos) << log();
        EXPECT_EQ(out[c.maxByte < c.parts.n ? c.maxByte : c.parts.n], 0xCD) << "nothing written past the limit";
    }
}

TEST_F(Decompress, StreamOffsetsPastTheBlocksEndAreRefused)
{
    Bytes block = assemble({0x4000, "01", {}, first_group()});
    le32_put(block.data() + 4, 0x1000);  // the byte stream would start past the block
    Bytes out(0x4000, 0xCD);
    MAX_BYTE = PAKROB_SBLK_SIZE;
    EXPECT_EQ(PakroBFotaDecompress(block.data(), uint32_t(block.size()), out.data()), 0);
    EXPECT_NE(log().find("PakroBFotaDecompress: stream offsets beyond the block"), std::string::npos) << log();
    EXPECT_EQ(out, Bytes(0x4000, 0xCD));
}

}  // namespace
