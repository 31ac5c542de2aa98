// Fills, blends and the pattern bitmap: against the numpy model for whole bitmaps and
// rectangles, and by hand where one value says it all.
#include <cstring>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"

using namespace dib_testing;

namespace {

class DibFillTest : public DibTest {};

TEST_F(DibFillTest, FillsMatchTheModel)
{
    struct Row {
        const char* why;
        bool rect;
        int x, y, w, h;
        uint32_t colour;
        int alpha;
        int width = 11, height = 9;
    } rows[] = {
        {"opaque 0x00BBGGRR", false, 0, 0, 0, 0, 0x00336699, 255},
        {"opaque RGB565 (bit 28)", false, 0, 0, 0, 0, 0x1000F81F, 255},
        {"half blend 0x00BBGGRR", false, 0, 0, 0, 0, 0x00336699, 128},
        {"blend of an RGB565 colour", false, 0, 0, 0, 0, 0x1000F81F, 77},
        {"alpha 0 keeps only the pixel's share", false, 0, 0, 0, 0, 0x00FFFFFF, 0},
        {"rectangle inside", true, 2, 1, 4, 3, 0x00336699, 255},
        {"x -5: from column 0 with the given width", true, -5, 2, 4, 3, 0x0000FF00, 255},
        {"y -2: from row 0 with the given height", true, 3, -2, 4, 3, 0x0000FF00, 255},
        {"cut at the right and bottom edges", true, 8, 6, 10, 10, 0x00FF0000, 255},
        {"blended rectangle", true, 1, 1, 6, 5, 0x00102030, 200},
        {"blended RGB565 rectangle", true, 1, 1, 6, 5, 0x10001F00, 127},
        // Past the fill's cached block: whole blocks, then a part of one, and a byte fill.
        {"opaque fill of two blocks and a part", false, 0, 0, 0, 0, 0x00336699, 255, 45, 97},
        {"opaque fill of exactly one block", false, 0, 0, 0, 0, 0x1000F81F, 255, 64, 32},
        {"white, a byte fill", false, 0, 0, 0, 0, 0x00FFFFFF, 255, 45, 97},
        {"RGB565 of two equal bytes, a byte fill", false, 0, 0, 0, 0, 0x10004242, 255, 13, 7},
        {"rows of a wide rectangle", true, 1, 2, 3000, 3, 0x00336699, 255, 2100, 5},
    };
    JudgeTable table("blit_judge.py");
    std::vector<std::vector<uint16_t>> drawn;
    uint32_t seed = 500;
    for (const Row& r : rows) {
        Dib dib = MakeDib(r.width, r.height, 16, seed++);
        std::string before = DibJson(dib.get());
        int done = r.rect ? FillRectColorDDB(dib.get(), r.x, r.y, r.w, r.h, r.colour, r.alpha)
                          : FillColorDDB(dib.get(), r.colour, r.alpha);
        EXPECT_EQ(done, 1) << r.why;
        drawn.push_back(Pixels16(dib.get()));
        table.Add(Json({{"op", r.rect ? "\"fillrect\"" : "\"fill\""},
                        {"target", before},
                        {"x", Num(r.x)},
                        {"y", Num(r.y)},
                        {"w", Num(r.w)},
                        {"h", Num(r.h)},
                        {"colour", Num(r.colour)},
                        {"alpha", Num(r.alpha)}}));
    }
    std::vector<std::vector<long>> want = table.Judge(Scratch(""));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(std::vector<long>(drawn[i].begin(), drawn[i].end()), want[i]) << rows[i].why;
    }
}

TEST_F(DibFillTest, AThreeByThreeFillWritesNinePixelsAndNoMore)
{
    // The header in a caller's buffer (no mask words), rows followed by guard bytes.
    std::vector<uint8_t> buffer(40 + 18 + 6, 0xA5);
    _tBITMAPINFOHEADER* dib = SetDeviceDIB(buffer.data(), 3, 3, 16);
    ASSERT_EQ(DibBlockSize(dib), 58u);
    EXPECT_EQ(FillColorDDB(dib, 0x1000BEEF, 255), 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(LoadPixel16(buffer.data() + 40 + 2 * i), 0xBEEF) << "pixel " << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 58, buffer.end()), std::vector<uint8_t>(6, 0xA5));
}

TEST_F(DibFillTest, FillsRefuseWhatTheyCannotFill)
{
    Dib palette = MakeDib(4, 4, 8, 1);
    std::string before = BlockBytes(palette.get());
    EXPECT_EQ(FillColorDDB(palette.get(), 0, 255), 0);
    EXPECT_EQ(FillRectColorDDB(palette.get(), 0, 0, 2, 2, 0, 255), 0);
    EXPECT_EQ(BlockBytes(palette.get()), before);
    Dib dib = MakeDib(4, 4, 16, 2);
    before = BlockBytes(dib.get());
    EXPECT_EQ(FillColorDDB(nullptr, 0, 255), 0);
    EXPECT_EQ(FillRectColorDDB(dib.get(), 4, 0, 2, 2, 0, 255), 0) << "starts past the right edge";
    EXPECT_EQ(FillRectColorDDB(dib.get(), 0, 0, -2, 2, 0, 255), 0) << "negative width";
    EXPECT_EQ(FillRectColorDDB(dib.get(), 0, 0, 2, 0, 0, 255), 0) << "zero height";
    EXPECT_EQ(BlockBytes(dib.get()), before);
}

TEST_F(DibFillTest, SetAlphaColorBlendsByTheTopBitsOfTheSum)
{
    struct Row {
        uint16_t pixel;
        uint32_t colour;
        bool as565;
        int alpha;
        uint16_t want;
        const char* why;
    } rows[] = {
        {0xFFFF, 0x000000FF, false, 128, 0xFBEF, "red at 128 over white"},
        {0xFFFF, 0xF800, true, 128, 0xF3EF, "red as RGB565 widens by shifting: 248, not 255"},
        {0x0000, 0x00FFFFFF, false, 255, 0xFFFF, "opaque white over black"},
        {0xFFFF, 0x00000000, false, 0, 0xF7DE, "alpha 0 over white keeps 255/256 of it"},
        {0x1234, 0x00000000, false, -20, 0x0A13, "alpha below 0 counts as 0"},
        {0x1234, 0x00FFFFFF, false, 999, 0xFFFF, "alpha above 255 counts as 255"},
    };
    for (const Row& r : rows) {
        uint16_t pixel = r.pixel;
        if (r.as565) {
            SetAlphaColor(&pixel, static_cast<uint16_t>(r.colour), r.alpha);
        } else {
            SetAlphaColor(&pixel, r.colour, r.alpha);
        }
        EXPECT_EQ(pixel, r.want) << r.why << ": 0x" << std::hex << pixel;
    }
}

TEST_F(DibFillTest, AlphaBlendsMultiplyChannelByChannel)
{
    const uint8_t white[4] = {255, 255, 255, 0};
    const uint8_t entry[4] = {0x40, 0x80, 0xC0, 0};  // blue, green, red
    struct Row {
        const uint8_t* entry;
        uint16_t multiplier;
        uint16_t want;
    } palette[] = {
        {white, 0xFFFF, 0xFFFF},
        {white, 0x0000, 0x0000},
        {entry, 0xFFFF, static_cast<uint16_t>((0xC0 * 31 / 248) << 11 | (0x80 * 63 / 252) << 5 | 0x40 * 31 / 248)},
        {entry, 0x8410, static_cast<uint16_t>((0xC0 * 16 / 248) << 11 | (0x80 * 32 / 252) << 5 | 0x40 * 16 / 248)},
    };
    for (const Row& r : palette) {
        EXPECT_EQ(AlphaBlendPalette(r.entry, r.multiplier), r.want) << std::hex << r.multiplier;
    }
    EXPECT_EQ(AlphaBlendHicolor(0xFFFF, 0x1234), 0x1234);
    EXPECT_EQ(AlphaBlendHicolor(0x0000, 0x1234), 0x0000);
    EXPECT_EQ(AlphaBlendHicolor(0x8410, 0xFFFF), 0x8410);
    EXPECT_EQ(AlphaBlendHicolor(0x8410, 0x8410), (16 * 16 / 31) << 11 | (32 * 32 / 63) << 5 | 16 * 16 / 31);
}

TEST_F(DibFillTest, MakePatternBitmapSetsBitJOfByteIAtRowIColumnJ)
{
    const uint8_t pattern[8] = {0x01, 0x80, 0xFF, 0x00, 0x0F, 0xAA, 0x55, 0x81};
    Dib dib(MakePatternBitmap(pattern, 0x000000FF, 0x1000001F));
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibWidth(dib.get()), 8);
    EXPECT_EQ(DibHeight(dib.get()), 8);
    std::vector<uint16_t> pixels = Pixels16(dib.get());
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(pixels[8 * i + j], (pattern[i] >> j & 1) != 0 ? 0xF800 : 0x001F) << i << ", " << j;
        }
    }
    EXPECT_EQ(MakePatternBitmap(nullptr, 0, 0), nullptr);
    _tBITMAPINFOHEADER* refused = reinterpret_cast<_tBITMAPINFOHEADER*>(1);
    EXPECT_TRUE(WithRefusal(1, [&] { refused = MakePatternBitmap(pattern, 0, 0); }));
    EXPECT_EQ(refused, reinterpret_cast<_tBITMAPINFOHEADER*>(1)) << "the refusal ends the call";
}

}  // namespace
