// Area-average scaling: the coefficient tables, the colour key's coverage rule, the dither,
// and agreement with PIL's BOX resize on smooth pictures (shrink, enlarge, mixed).
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using ScaleArea = ScaleTest;

std::vector<int32_t> Coefficients(int steps, int other, int grow)
{
    std::vector<int32_t> table(2 * static_cast<size_t>(steps), 12345);
    EXPECT_EQ(SetCoeffInt(table.data(), steps, other, grow), 1) << steps << " over " << other;
    return table;
}

TEST_F(ScaleArea, CoefficientTablesSplitCellsAtTheirBoundaries)
{
    struct Case {
        int steps, other, grow;
        std::vector<int32_t> table;
        const char* why;
    } cases[] = {
        {3, 2, 0, {2730, 0, 1366, 1365, 2731, -1}, "the middle pixel straddles two cells"},
        {4, 2, 0, {2048, 0, 2048, -1, 2048, 0, 2048, -1}, "exact halves end on boundaries"},
        {3, 3, 0, {4096, -1, 4096, -1, 4096, -1}, "one to one"},
        {3, 2, 1, {4096, 0, 2048, 2048, 4096, -1}, "the middle target pixel takes half of each"},
        {2, 1, 1, {4096, 0, 4096, -1}, "one source pixel doubled"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Coefficients(c.steps, c.other, c.grow), c.table) << c.why;
    }
}

// Every coarse cell of a shrink receives exactly 1.0, and every target pixel of an
// enlargement is made of exactly 1.0: anything less darkens flat areas by a whole step
// once sums are truncated to their top byte.
TEST_F(ScaleArea, EveryCellWeighsExactlyOne)
{
    for (int fine = 1; fine <= 48; ++fine) {
        for (int coarse = 1; coarse <= fine; ++coarse) {
            std::vector<int32_t> shrink = Coefficients(fine, coarse, 0);
            int64_t cell = 0;
            int cells = 0;
            for (int k = 0; k < fine; ++k) {
                cell += shrink[2 * k];
                int32_t carry = shrink[2 * k + 1];
                if (carry != 0) {
                    ASSERT_EQ(cell, 4096) << fine << " -> " << coarse << " cell " << cells;
                    ++cells;
                    cell = carry > 0 ? carry : 0;
                }
            }
            EXPECT_EQ(cells, coarse) << fine << " -> " << coarse;
            std::vector<int32_t> grow = Coefficients(fine, coarse, 1);
            int sources = 1;
            for (int i = 0; i < fine; ++i) {
                int32_t carry = grow[2 * i + 1];
                ASSERT_EQ(grow[2 * i] + (carry > 0 ? carry : 0), 4096) << coarse << " -> " << fine;
                sources += carry != 0 ? 1 : 0;
            }
            EXPECT_EQ(sources - 1, coarse) << coarse << " -> " << fine;
        }
    }
}

TEST_F(ScaleArea, CoefficientTablesRefuseSizesThatMakeNone)
{
    int32_t table[8] = {};
    EXPECT_EQ(SetCoeffInt(table, 2, 3, 0), 0) << "a shrink cannot grow";
    EXPECT_EQ(SetCoeffInt(table, 2, 3, 1), 0) << "an enlargement walks the larger side";
    EXPECT_EQ(SetCoeffInt(table, 0, 1, 0), 0);
    EXPECT_EQ(SetCoeffInt(table, 3, 0, 1), 0);
    EXPECT_EQ(SetCoeffInt(nullptr, 3, 1, 0), 0);
}

// A target pixel becomes the key when keyed source pixels cover at least 224/255 of it.
TEST_F(ScaleArea, KeyedPixelsCoveringMostOfATargetPixelBecomeTheKey)
{
    const uint16_t key = 0xF7BE;
    const uint16_t other = 0x1234;
    struct Case {
        int width;
        int keyed;
        bool becomesKey;
    } cases[] = {
        {16, 16, true},  {16, 15, true},  // 239/255
        {16, 14, false},                  // 223/255
        {8, 7, false},                    // 223/255
        {4, 0, false},
    };
    for (const Case& c : cases) {
        Dib source = MakeDib(c.width, 1, 16, [&](int32_t x, int32_t) -> uint32_t { return x < c.keyed ? key : other; });
        int transparent = 0x00F7F7F7;
        Dib scaled(ScaleImagePtr(source.get(), 1, 1, &transparent));
        ASSERT_NE(scaled.get(), nullptr);
        EXPECT_EQ(transparent, 0x1000F7BE) << "the key is written back as RGB565";
        uint32_t pixel = PixelOf(scaled.get(), 0, 0);
        EXPECT_EQ(pixel == key, c.becomesKey) << c.keyed << " of " << c.width << " keyed: " << std::hex << pixel;
    }
    // One side shrinking and the other growing: coverage is that of both sides at once.
    // Rows 1 to 9 are keyed on 15 of 16 columns (239/255 once the width is 1); target row 1
    // of 11 takes 0.9 of source row 1 and 0.1 of the unkeyed row 0, 215/255 of key.
    Dib tall = MakeDib(16, 10, 16, [&](int32_t x, int32_t y) -> uint32_t { return y > 0 && x < 15 ? key : other; });
    int transparent = 0x00F7F7F7;
    Dib column(ScaleImagePtr(tall.get(), 1, 11, &transparent));
    ASSERT_NE(column.get(), nullptr);
    for (int32_t y = 0; y < 11; ++y) {
        EXPECT_EQ(PixelOf(column.get(), 0, y) == key, y >= 2) << "row " << y;
    }
}

TEST_F(ScaleArea, PaletteIndexKeysTakeTheirEntrysColour)
{
    // Column 0 is index 3 (the key), the rest index 1; shrinking 4 -> 2 keeps the keyed
    // half of the first target pixel below the coverage, enlarging keeps whole key pixels.
    Dib source = MakeDib(4, 2, 8, [](int32_t x, int32_t) -> uint32_t { return x < 2 ? 3 : 1; });
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(source.get(), &layout));
    const uint16_t keyColor = DibPaletteColor565(layout, 3);
    int transparent = static_cast<int>(0x80000000u | 3);
    Dib enlarged(ScaleImagePtr(source.get(), 8, 4, &transparent));
    ASSERT_NE(enlarged.get(), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(transparent), 0x10000000u | keyColor);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelOf(enlarged.get(), x, y), keyColor) << x << ", " << y;
        }
        EXPECT_NE(PixelOf(enlarged.get(), 4, y), keyColor);
    }
    // Index keys on a 1-bit source are masked to its depth: 5 names index 1.
    Dib bits = MakeDib(2, 1, 1, [](int32_t x, int32_t) -> uint32_t { return x; });
    ASSERT_TRUE(ReadDibLayout(bits.get(), &layout));
    transparent = static_cast<int>(0x80000000u | 5);
    Dib wide(ScaleImagePtr(bits.get(), 4, 1, &transparent));
    ASSERT_NE(wide.get(), nullptr);
    EXPECT_EQ(PixelOf(wide.get(), 3, 0), DibPaletteColor565(layout, 1));
    EXPECT_EQ(static_cast<uint32_t>(transparent), 0x10000000u | DibPaletteColor565(layout, 1));
}

// The dither spreads rounding over neighbours: every pixel within one step above the
// truncated level, and the area's average kept. Tiles of 2 x 2 average to levels between
// steps (red 134 = 16.75 steps, green 135 = 33.75 steps) where bias and carry together
// would otherwise lift a pixel by two steps.
TEST_F(ScaleArea, DitherStaysWithinOneStepAndKeepsTheLevel)
{
    struct Case {
        uint16_t low, high;  // three of four pixels of every tile are `high`
        double red, green;   // the average level in steps
    } cases[] = {
        {0x8410, 0x8410, 16.0, 32.0}, {0x8420, 0x8C40, 16.75, 33.75},  // red 16/17, green 33/34
    };
    for (const Case& c : cases) {
        Dib source = MakeDib(64, 32, 16, [&](int32_t x, int32_t y) -> uint32_t {
            return (x & 1) == 0 && (y & 1) == 0 ? c.low : c.high;
        });
        for (auto size : {std::make_pair(32, 16), std::make_pair(96, 48)}) {
            Dib scaled(ScaleImagePtr(source.get(), size.first, size.second, nullptr));
            ASSERT_NE(scaled.get(), nullptr);
            double red = 0;
            double green = 0;
            std::vector<uint32_t> pixels = PixelsOf(scaled.get());
            const bool halved = size.first == 32;
            for (uint32_t p : pixels) {
                if (halved) {
                    EXPECT_LE((p >> 11) - static_cast<uint32_t>(c.red), 1u) << std::hex << p;
                    EXPECT_LE(((p >> 5) & 63) - static_cast<uint32_t>(c.green), 1u) << std::hex << p;
                }
                red += p >> 11;
                green += (p >> 5) & 63;
            }
            if (halved) {
                EXPECT_NEAR(red / static_cast<double>(pixels.size()), c.red, 0.15);
                EXPECT_NEAR(green / static_cast<double>(pixels.size()), c.green, 0.15);
            }
        }
    }
}

TEST_F(ScaleArea, SameSizeGivesASeparateCopy)
{
    Dib source = MakeDib(5, 3, 8, [](int32_t x, int32_t y) -> uint32_t { return x + 5 * y; });
    Dib copy(ScaleImagePtr(source.get(), 5, 3, nullptr));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(BlockOf(copy.get()), BlockOf(source.get()));
    Dib colour = MakeDib(5, 3, 16, [](int32_t x, int32_t y) -> uint32_t { return 0x1111 * x + y; });
    Dib colourCopy(ScaleImagePtr(colour.get(), 5, 3, nullptr));
    ASSERT_NE(colourCopy.get(), nullptr);
    EXPECT_EQ(PixelsOf(colourCopy.get()), PixelsOf(colour.get())) << "equal sizes are not dithered";
}

// Sub-byte sources read each pixel's own bits: a 4-bit source with distinct nibbles,
// halved, averages exactly the right pairs.
TEST_F(ScaleArea, SubBytePixelsAreReadAtTheirOwnPositions)
{
    for (int bits : {1, 4}) {
        Dib source =
            MakeDib(6, 2, bits, [&](int32_t x, int32_t) -> uint32_t { return bits == 1 ? (x / 2) & 1 : x / 2 * 3; });
        DibLayout layout;
        ASSERT_TRUE(ReadDibLayout(source.get(), &layout));
        Dib half(ScaleImagePtr(source.get(), 3, 1, nullptr));
        ASSERT_NE(half.get(), nullptr);
        std::vector<uint8_t> rgb = ChannelsOf(source.get());
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_LE(StepsApart(static_cast<uint16_t>(PixelOf(half.get(), x, 0)), &rgb[3 * 2 * x]), 1)
                << bits << "-bit pixel " << x;
        }
    }
}

struct Resize {
    int bits;
    int width, height, targetWidth, targetHeight;
    const char* path;
    bool steep = false;  // ramps of a step or two a pixel in place of the smooth picture
};

const Resize kResizes[] = {
    {16, 64, 48, 32, 24, "shrink by 2"},
    {16, 64, 48, 27, 19, "shrink by odd factors"},
    {16, 40, 30, 60, 45, "enlarge by 1.5"},
    {16, 30, 20, 97, 41, "enlarge by odd factors"},
    {16, 100, 100, 200, 50, "mixed: wider and shorter"},
    {16, 60, 40, 35, 90, "mixed: narrower and taller"},
    {16, 40, 30, 70, 20, "mixed: wider and lower"},
    {16, 30, 40, 17, 75, "mixed: narrower and much taller"},
    {16, 64, 48, 64, 20, "one axis kept"},
    {8, 64, 48, 25, 30, "8-bit palette shrink"},
    {8, 32, 24, 51, 40, "8-bit palette enlarge"},
    {16, 40, 30, 70, 20, "steep: mixed, wider and lower", true},
    {16, 40, 30, 25, 50, "steep: mixed, narrower and taller", true},
    {16, 40, 30, 27, 11, "steep: shrink", true},
    {16, 40, 30, 64, 45, "steep: enlarge", true},
};

Dib SmoothSource(const Resize& r)
{
    if (r.steep) {
        // Every pixel a step or two from its neighbours: what a second rounding to RGB565
        // between the passes of a mixed resize shows up on.
        return MakeDib(r.width, r.height, 16, [&](int32_t x, int32_t y) -> uint32_t {
            return (x * 31 / r.width) << 11 | (y * 63 / r.height) << 5 | (x + y) * 31 / (r.width + r.height);
        });
    }
    if (r.bits == 16) {
        return MakeDib(r.width, r.height, 16,
                       [&](int32_t x, int32_t y) { return SmoothRgb565(x, y, r.width, r.height); });
    }
    // A ramp palette with a smooth index pattern.
    Dib dib = MakeDib(r.width, r.height, 8, [&](int32_t x, int32_t y) -> uint32_t {
        return static_cast<uint32_t>(200 * (x + y) / (r.width + r.height));
    });
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
        uint8_t quad[4] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2 + 60), static_cast<uint8_t>(i), 0};
        std::memcpy(layout.palette + 4 * i, quad, 4);
    }
    return dib;
}

TEST_F(ScaleArea, ScaledPicturesAgreeWithPilBoxResize)
{
    JudgeBatch judge(Scratch("box"));
    std::vector<std::string> references;
    for (const Resize& r : kResizes) {
        Dib source = SmoothSource(r);
        references.push_back(judge.Resize("box", source.get(), r.targetWidth, r.targetHeight));
    }
    judge.Run();
    for (size_t i = 0; i < std::size(kResizes); ++i) {
        const Resize& r = kResizes[i];
        Dib source = SmoothSource(r);
        Dib scaled(ScaleImagePtr(source.get(), r.targetWidth, r.targetHeight, nullptr));
        ASSERT_NE(scaled.get(), nullptr) << r.path;
        EXPECT_EQ(DibBitCount(scaled.get()), 16);
        EXPECT_EQ(DibWidth(scaled.get()), r.targetWidth);
        EXPECT_EQ(DibHeight(scaled.get()), r.targetHeight);
        ExpectCloseToJudge(scaled.get(), ReadBytes(references[i]), r.path);
    }
}

// The stretch blit fills a job itself: a part of the source, a rectangle of a larger
// target, rows counted from the top. Each job runs through its own pass and through the
// entry that picks the passes; pixels outside the target rectangle stay as they were.
TEST_F(ScaleArea, JobsScaleAPartIntoARectangleOfTheTarget)
{
    const int32_t sw = 48, sh = 36;
    Dib source = MakeDib(sw, sh, 16, [&](int32_t x, int32_t y) { return SmoothRgb565(x, y, sw, sh); });
    enum class Pass { Shrink, Enlarge, Mixed };
    struct Case {
        int32_t srcLeft, srcTop, srcWidth, srcHeight, dstLeft, dstTop, dstWidth, dstHeight;
        Pass pass;
        const char* path;
    } cases[] = {
        {6, 4, 30, 24, 3, 5, 15, 12, Pass::Shrink, "shrink job"},
        {10, 8, 20, 16, 2, 1, 30, 24, Pass::Enlarge, "enlarge job"},
        {4, 2, 20, 30, 1, 6, 36, 14, Pass::Mixed, "wider and lower job"},
        {0, 1, 40, 12, 5, 0, 22, 29, Pass::Mixed, "narrower and taller job"},
    };
    JudgeBatch judge(Scratch("jobs"));
    std::vector<std::string> references;
    for (const Case& c : cases) {
        Dib part = MakeDib(c.srcWidth, c.srcHeight, 16,
                           [&](int32_t x, int32_t y) { return PixelOf(source.get(), c.srcLeft + x, c.srcTop + y); });
        references.push_back(judge.Resize("box", part.get(), c.dstWidth, c.dstHeight));
    }
    judge.Run();
    const uint16_t fill = 0x0841;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (bool direct : {true, false}) {
            if (direct && c.pass == Pass::Mixed) {
                continue;
            }
            Dib target = MakeDib(40, 30, 16, [&](int32_t, int32_t) -> uint32_t { return fill; });
            DibLayout from, to;
            ASSERT_TRUE(ReadDibLayout(source.get(), &from));
            ASSERT_TRUE(ReadDibLayout(target.get(), &to));
            tagScaleImage job{from.pixels,
                              c.srcLeft,
                              c.srcTop,
                              c.srcWidth,
                              c.srcHeight,
                              sh,
                              static_cast<int32_t>(from.rowSize),
                              16,
                              nullptr,
                              0,
                              kNoTransparentColor,
                              -1,
                              to.pixels,
                              c.dstLeft,
                              c.dstTop,
                              c.dstWidth,
                              c.dstHeight,
                              30,
                              static_cast<int32_t>(to.rowSize)};
            int done = 0;
            if (!direct) {
                done = ScaleImageData(&job, nullptr, 0);
            } else {
                done = c.pass == Pass::Shrink ? ShrinkData(&job) : EnlargeData(&job);
            }
            ASSERT_EQ(done, 1) << c.path;
            Dib drawn = MakeDib(c.dstWidth, c.dstHeight, 16, [&](int32_t x, int32_t y) {
                return PixelOf(target.get(), c.dstLeft + x, c.dstTop + y);
            });
            ExpectCloseToJudge(drawn.get(), ReadBytes(references[i]), c.path);
            for (int32_t y = 0; y < 30; ++y) {
                for (int32_t x = 0; x < 40; ++x) {
                    bool inside =
                        x >= c.dstLeft && x < c.dstLeft + c.dstWidth && y >= c.dstTop && y < c.dstTop + c.dstHeight;
                    if (!inside) {
                        ASSERT_EQ(PixelOf(target.get(), x, y), fill) << c.path << " at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

// A job is checked against itself before a byte moves: rectangles outside their rows,
// directions the pass does not go, depths it cannot read.
TEST_F(ScaleArea, JobsThatDoNotDescribeTheirBitmapsAreRefused)
{
    std::vector<uint8_t> source(8 * 8 * 2, 0x55);
    std::vector<uint8_t> target(8 * 8 * 2, 0xAA);
    const tagScaleImage good{source.data(), 0, 0, 8, 8, 8, 16, 16, nullptr, 0, kNoTransparentColor, -1,
                             target.data(), 0, 0, 4, 4, 8, 16};
    struct Case {
        const char* fault;
        std::function<void(tagScaleImage&)> spoil;
    } cases[] = {
        {"source wider than its rows", [](tagScaleImage& j) { j.srcLeft = 1; }},
        {"source below its last row", [](tagScaleImage& j) { j.srcTop = 1; }},
        {"negative source left", [](tagScaleImage& j) { j.srcLeft = -1; }},
        {"target past its rows", [](tagScaleImage& j) { j.dstLeft = 5; }},
        {"target below its last row", [](tagScaleImage& j) { j.dstTop = 5; }},
        {"sizes that wrap in 32 bits",
         [](tagScaleImage& j) {
             j.srcWidth = 0x40000000;
             j.srcHeight = 0x40000000;
         }},
        {"zero target width", [](tagScaleImage& j) { j.dstWidth = 0; }},
        {"negative row size", [](tagScaleImage& j) { j.srcRowSize = -16; }},
        {"24-bit source", [](tagScaleImage& j) { j.bitCount = 24; }},
        {"palette count without palette",
         [](tagScaleImage& j) {
             j.bitCount = 8;
             j.paletteCount = 4;
         }},
        {"no target", [](tagScaleImage& j) { j.dstBits = nullptr; }},
    };
    for (const Case& c : cases) {
        tagScaleImage job = good;
        c.spoil(job);
        EXPECT_EQ(ShrinkData(&job), 0) << c.fault;
        EXPECT_EQ(EnlargeData(&job), 0) << c.fault;
        EXPECT_EQ(ScaleImageData(&job, nullptr, 0), 0) << c.fault;
        tagScaleImage mixed = job;
        mixed.dstHeight = mixed.srcHeight + 1;
        EXPECT_EQ(ScaleImageData(&mixed, target.data(), target.size()), 0) << c.fault << ", mixed";
    }
    tagScaleImage grow = good;
    grow.dstWidth = 8;
    grow.srcWidth = 4;
    EXPECT_EQ(ShrinkData(&grow), 0) << "a shrink that grows";
    tagScaleImage shrink = good;
    EXPECT_EQ(EnlargeData(&shrink), 0) << "an enlargement that shrinks";
    EXPECT_EQ(EnlargeDataInt16(nullptr), 0);
    EXPECT_EQ(ScaleImageData(nullptr, nullptr, 0), 0);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == 0xAA; }));
    tagScaleImage fine = good;
    EXPECT_EQ(ShrinkData(&fine), 1);
}

}  // namespace
}  // namespace scale_testing
