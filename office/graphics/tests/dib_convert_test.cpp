// Widening 1-bit pictures, shifting packed rows, and drawing through two clip rectangles.
#include <set>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "rt/mem_pool_seams.h"

using namespace dib_testing;

namespace {

class DibConvertTest : public DibTest {};

TEST_F(DibConvertTest, ChangeImageToSystemColorDepthWidensOneBitPictures)
{
    Dib mono = MakeDib(11, 3, 1, 21);
    DibLayout m;
    ASSERT_TRUE(ReadDibLayout(mono.get(), &m));
    uint16_t colours[2] = {RGBQuadTo16Bit(m.palette), RGBQuadTo16Bit(m.palette + 4)};

    struct Row {
        uint32_t transparent;
        uint32_t after;
        int keyedIndex;
        const char* why;
    } rows[] = {
        {kNoTransparentColor, kNoTransparentColor, -1, "no key"},
        {0x80000001, 0x1000F7BE, 1, "index 1 becomes the engine's key colour"},
        {0x80000000, 0x1000F7BE, 0, "index 0 as well"},
        {0x00123456, 0x00123456, -1, "a colour word is left alone"},
    };
    for (const Row& r : rows) {
        uint32_t word = r.transparent;
        Dib wide(ChangeImageToSystemColorDepth(mono.get(), &word, 16));
        ASSERT_TRUE(wide) << r.why;
        EXPECT_EQ(DibBitCount(wide.get()), 16);
        EXPECT_EQ(word, r.after) << r.why;
        std::vector<uint16_t> pixels = Pixels16(wide.get());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 11; ++x) {
                uint32_t index = DibIndexAt(m, x, y);
                uint16_t want = static_cast<int>(index) == r.keyedIndex ? 0xF7BE : colours[index];
                EXPECT_EQ(pixels[static_cast<size_t>(11 * y + x)], want) << r.why << " at " << x << ", " << y;
            }
        }
    }

    uint32_t word = 0x80000001;
    Dib nibbles(ChangeImageToSystemColorDepth(mono.get(), &word, 4));
    ASSERT_TRUE(nibbles);
    DibLayout n;
    ASSERT_TRUE(ReadDibLayout(nibbles.get(), &n));
    EXPECT_EQ(n.bits, 4);
    EXPECT_EQ(word, 0x80000001u) << "the index still names the same entry";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(n.palette), 8), std::string(reinterpret_cast<char*>(m.palette), 8));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 11; ++x) {
            EXPECT_EQ(DibIndexAt(n, x, y), DibIndexAt(m, x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(n.pixels[n.rowSize - 1] & 0x0F, 0) << "the pad nibble of the odd width is clear";
}

TEST_F(DibConvertTest, ChangeImageToSystemColorDepthRefusesOtherDepths)
{
    uint32_t word = 0x80000001;
    for (int bits : {4, 8, 16}) {
        Dib source = MakeDib(4, 4, bits, 1);
        EXPECT_EQ(ChangeImageToSystemColorDepth(source.get(), &word, 16), nullptr) << bits << "-bit source";
    }
    Dib mono = MakeDib(4, 4, 1, 2);
    EXPECT_EQ(ChangeImageToSystemColorDepth(mono.get(), &word, 8), nullptr);
    EXPECT_EQ(ChangeImageToSystemColorDepth(nullptr, &word, 16), nullptr);
    EXPECT_EQ(word, 0x80000001u) << "a refusal leaves the key as it was";
    Dib plain(ChangeImageToSystemColorDepth(mono.get(), nullptr, 16));
    EXPECT_TRUE(plain) << "the key word is optional";
    long held = rt::HeapPoolBlocksInUse();
    EXPECT_TRUE(WithRefusal(1, [&] { ChangeImageToSystemColorDepth(mono.get(), &word, 16); }));
    EXPECT_EQ(word, 0x80000001u);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), held);
}

TEST_F(DibConvertTest, MoveShiftBitsCutsPackedRowsAtAnyBitOffset)
{
    const uint8_t source[] = {0xB4, 0x5C, 0xE1};
    struct Row {
        int length, shift, sourceLength;
        std::vector<uint8_t> want;
        const char* why;
    } rows[] = {
        {3, 0, 3, {0xB4, 0x5C, 0xE1}, "shift 0 copies"},
        {2, 4, 3, {0x45, 0xCE}, "a nibble over: 4-bit rows at an odd pixel"},
        {2, 1, 3, {0x68, 0xB9}, "one bit over"},
        {3, 3, 3, {0xA2, 0xE7, 0x08}, "the last byte has no next byte: zero bits come in"},
        {1, 7, 1, {0x00}, "a single byte shifted out"},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> out(r.want.size() + 1, 0xEE);
        MoveShiftBits(out.data(), source, r.length, r.shift, r.sourceLength);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), r.want) << r.why;
        EXPECT_EQ(out.back(), 0xEE) << r.why << ": nothing past the length";
    }
    std::vector<uint8_t> out(2, 0xEE);
    MoveShiftBits(out.data(), source, 2, 8, 3);
    MoveShiftBits(out.data(), source, -1, 1, 3);
    EXPECT_EQ(out, std::vector<uint8_t>(2, 0xEE)) << "shifts past 7 and negative lengths do nothing";
}

// Each source pixel carries its own position, so a pixel drawn in the wrong place, outside
// both clips, or lost between them shows.
TEST_F(DibConvertTest, BitBltDDBClipFasterDrawsTheSourceInsideEitherClipOnly)
{
    struct Row {
        _TqRect first, second;
        bool secondIsNull;
        const char* why;
    } rows[] = {
        {{0, 0, 19, 3}, {0, 0, 4, 14}, false, "a top band and a left band: an L"},
        {{0, 10, 19, 14}, {15, 0, 19, 14}, false, "a bottom band and a right band"},
        {{2, 4, 17, 8}, {5, 0, 9, 14}, false, "a band crossing the middle of the second"},
        {{0, 0, 9, 14}, {10, 0, 19, 14}, false, "side by side: both halves drawn"},
        {{3, 3, 8, 8}, {0, 0, 0, 0}, true, "one clip"},
        {{3, 3, 8, -32767}, {6, 6, 12, 12}, false, "an empty first clip"},
        {{0, 0, 9, 9}, {5, 5, 19, 14}, false, "corners overlapping: the second's side beside the first too"},
        {{6, 2, 12, 6}, {2, 0, 17, 10}, false, "the first inside the second: a frame around it"},
    };
    for (const Row& r : rows) {
        Dib target = SolidDib(20, 15, 0);
        // Source pixel (x, y) holds 1 + x + 32 y: never 0.
        Dib source = SolidDib(16, 12, 0);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                StorePixel16(DibPixelAddress(source.get(), x, y), static_cast<uint16_t>(1 + x + 32 * y));
            }
        }
        const int ox = 2;
        const int oy = 1;
        BitBltDDB_ClipFaster(target.get(), ox, oy, &r.first, r.secondIsNull ? nullptr : &r.second, source.get());
        auto inside = [](const _TqRect& c, int x, int y) {
            return c.right != -32767 && c.bottom != -32767 && x >= c.left && x <= c.right && y >= c.top &&
                   y <= c.bottom;
        };
        std::vector<uint16_t> pixels = Pixels16(target.get());
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x) {
                bool onSource = x >= ox && x < ox + 16 && y >= oy && y < oy + 12;
                bool clipped = inside(r.first, x, y) || (!r.secondIsNull && inside(r.second, x, y));
                uint16_t want = onSource && clipped ? static_cast<uint16_t>(1 + (x - ox) + 32 * (y - oy)) : 0;
                EXPECT_EQ(pixels[static_cast<size_t>(20 * y + x)], want) << r.why << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
