// Brushes: how each kind is made and left, bit patterns expanded into RGB565 pixels, picture
// brushes over borrowed DIBs with their keys and masks, and the gradient colour tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/tq_brush.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::MakeDib;

class TqBrushTest : public dib_testing::DibTest {};

constexpr uint32_t kBrushRed = 0x0000FF;
constexpr uint32_t kBrushBlue = 0xFF0000;
constexpr uint16_t kBrushRed565 = 0xF800;
constexpr uint16_t kBrushBlue565 = 0x001F;

// Rows of a record's pixels top first: 'F' for red, '.' for blue, '?' for anything else.
std::vector<std::string> PatternRows(const agg_row_accessor_u8& record)
{
    std::vector<std::string> rows;
    for (int y = 0; y < record.height; ++y) {
        std::string row;
        for (int x = 0; x < record.width; ++x) {
            const uint16_t p = load_pix(record.row_ptr(y) + 2 * x);
            row += p == kBrushRed565 ? 'F' : p == kBrushBlue565 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(TqBrushTest, MadeSolidInEveryForm)
{
    const TqKdwBrush white;
    const TqKdwBrush byWord(0x00336699u);
    const TqKdwBrush byBytes(0x99, 0x66, 0x33);
    EXPECT_EQ(white.getColor(), 0xFFFFFFu);
    EXPECT_EQ(byWord.getColor(), 0x336699u);
    EXPECT_EQ(byBytes.getColor(), 0x336699u);
    for (const TqKdwBrush* brush : {&white, &byWord, &byBytes}) {
        EXPECT_EQ(brush->kind, kTqBrushSolid);
        EXPECT_EQ(brush->gradType, 0);
        EXPECT_EQ(brush->gradColor1, 0xFFFFFFu);
        EXPECT_EQ(brush->patternBits, nullptr);
        EXPECT_EQ(brush->scalePercent, 100);
        EXPECT_EQ(brush->ternaryRop, 0xCC0020u);
        EXPECT_EQ(brush->renderBuf.key16, -1);
        EXPECT_EQ(brush->renderBuf.key32, 0xFFFFFFFFu);
    }
}

// Source row r is pixel row h - 1 - r, bits most significant first, each source row
// starting at a new byte however wide the pattern.
TEST_F(TqBrushTest, PatternsExpandBottomUpMostSignificantBitFirst)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bits;
        int32_t width, height;
        std::vector<std::string> rows;
    } cases[] = {
        {"a lone first bit",
         {0x80, 0, 0, 0, 0, 0, 0, 0},
         8,
         8,
         {"........", "........", "........", "........", "........", "........", "........", "F......."}},
        {"built-in row 28",
         {g_bPatterns[28], g_bPatterns[28] + 8},
         8,
         8,
         {"........", "........", "........", "....F...", "........", "........", "........", "F......."}},
        {"ten wide, padded rows",
         {0xC0, 0x40, 0x01, 0x80, 0xFF, 0xFF},
         10,
         3,
         {"FFFFFFFFFF", ".......FF.", "FF.......F"}},
        {"three wide", {0xA0, 0x40}, 3, 2, {".F.", "F.F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwBrush brush;
        ASSERT_EQ(brush.createPatternBrush(c.bits.data(), kBrushRed, kBrushBlue, c.width, c.height), 1);
        EXPECT_EQ(brush.kind, kTqBrushPattern);
        agg_row_accessor_u8* record = brush.getRenderBuffer();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->buf, brush.patternBits);
        EXPECT_EQ(record->stride, 2 * c.width);
        EXPECT_EQ(record->bitsPerPixel, 16);
        EXPECT_EQ(record->palette, nullptr);
        EXPECT_EQ(record->transparentKeyMode, 0);
        EXPECT_EQ(record->key16, -1);
        EXPECT_EQ(PatternRows(*record), c.rows);
    }
}

TEST_F(TqBrushTest, PatternBrushRefusalsAndReuse)
{
    static const uint8_t bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    TqKdwBrush brush(0x123456u);

    // Equal colours: a solid brush of that colour and no pixels.
    EXPECT_EQ(brush.createPatternBrush(bits, kBrushRed, kBrushRed, 8, 8), 1);
    EXPECT_EQ(brush.kind, kTqBrushSolid);
    EXPECT_EQ(brush.getColor(), kBrushRed);
    EXPECT_EQ(brush.getRenderBuffer(), nullptr);

    struct Refused {
        const char* what;
        const uint8_t* bits;
        int32_t width, height;
    } refused[] = {
        {"no bits", nullptr, 8, 8},
        {"zero wide", bits, 0, 8},
        {"negative high", bits, 8, -1},
        {"past an int", bits, 0x10000, 0x8000},
        {"product wraps 32 bits", bits, 0x40000000, 4},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(brush.createPatternBrush(r.bits, kBrushRed, kBrushBlue, r.width, r.height), 0);
        EXPECT_EQ(brush.kind, kTqBrushSolid);
        EXPECT_EQ(brush.patternBits, nullptr);
    }

    // The same size keeps its pixels; another size replaces them without a leak.
    ASSERT_EQ(brush.createPatternBrush(bits, kBrushRed, kBrushBlue, 8, 8), 1);
    const uint8_t* first = brush.patternBits;
    const long blocks = rt::HeapPoolBlocksInUse();
    ASSERT_EQ(brush.createPatternBrush(bits, kBrushBlue, kBrushRed, 8, 8), 1);
    EXPECT_EQ(brush.patternBits, first);
    EXPECT_EQ(PatternRows(brush.renderBuf)[7], "F.F.F.F.");
    ASSERT_EQ(brush.createPatternBrush(bits, kBrushBlue, kBrushRed, 8, 4), 1);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
    EXPECT_EQ(brush.renderBuf.height, 4);
}

// Leaving a kind releases what it held: pattern pixels freed, picture pixels left to their
// owner, gradient settings reset.
TEST_F(TqBrushTest, SwitchingKindsReleasesTheOldOne)
{
    static const uint8_t bits[8] = {0x0F};
    const long before = rt::HeapPoolBlocksInUse();
    Dib picture = MakeDib(6, 5, 16, 7);
    const std::string pictureBytes = dib_testing::BlockBytes(picture.get());
    {
        TqKdwBrush brush;
        const tagBPoint p1{3, 4};
        brush.createGradientBrush(2, 3, kBrushRed, kBrushBlue, &p1, nullptr);
        EXPECT_EQ(brush.kind, kTqBrushGradient);
        EXPECT_EQ(brush.gradType, 2);
        EXPECT_EQ(brush.gradVariant, 3);
        EXPECT_EQ(brush.gradPoint1.y, 4);
        EXPECT_EQ(brush.gradPoint2.x, 0);

        ASSERT_EQ(brush.createPatternBrush(bits, kBrushRed, kBrushBlue, 8, 8), 1);
        EXPECT_EQ(brush.gradType, 0) << "a pattern resets the gradient";
        EXPECT_EQ(brush.gradPoint1.x, 0);

        ASSERT_EQ(brush.createDIBPatternBrush(picture.get(), kNoTransparentColor, 50), 1);
        EXPECT_EQ(brush.kind, kTqBrushTiled);
        EXPECT_EQ(brush.scalePercent, 50);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1) << "the pattern's pixels were not freed";

        brush.createGradientBrush(1, 1, kBrushBlue, kBrushBlue, nullptr, nullptr);
        EXPECT_EQ(brush.kind, kTqBrushSolid) << "equal end colours";
        EXPECT_EQ(brush.getColor(), kBrushBlue);
        EXPECT_EQ(brush.getRenderBuffer(), nullptr);
        EXPECT_EQ(brush.scalePercent, 100);

        ASSERT_EQ(brush.createDIBBrush(picture.get(), 1, kNoTransparentColor, 0x660046, nullptr), 1);
        brush.createSolidBrush(0x01, 0x02, 0x03);
        EXPECT_EQ(brush.getColor(), 0x030201u);
        EXPECT_EQ(brush.ternaryRop, 0xCC0020u);
        ASSERT_EQ(brush.createDIBBrush(picture.get(), 1, kNoTransparentColor, 0x660046, nullptr), 1);
        // A pattern of the picture's own size gets pixels of its own: the borrowed ones are
        // neither written nor, at the brush's end, freed.
        ASSERT_EQ(brush.createPatternBrush(bits, kBrushRed, kBrushBlue, 6, 5), 1);
        EXPECT_NE(brush.patternBits, DibPixels(picture.get()));
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 2);
    }
    // The brush's end leaves the borrowed picture whole.
    EXPECT_EQ(dib_testing::BlockBytes(picture.get()), pictureBytes);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1);
}

TEST_F(TqBrushTest, ClearPatternKeepsTheKind)
{
    static const uint8_t bits[8] = {0xF0};
    TqKdwBrush brush;
    const long before = rt::HeapPoolBlocksInUse();
    ASSERT_EQ(brush.createPatternBrush(bits, kBrushRed, kBrushBlue, 8, 8), 1);
    brush.clearPattern();
    EXPECT_EQ(brush.kind, kTqBrushPattern);
    EXPECT_EQ(brush.getRenderBuffer(), nullptr);
    EXPECT_EQ(brush.renderBuf.buf, nullptr);
    EXPECT_EQ(brush.renderBuf.width, 0);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

// The transparent colour word becomes a key the picture's depth can use: a palette index
// (masked to the depth) for palette pictures, an RGB565 colour for 16-bit ones.
TEST_F(TqBrushTest, PictureKeysFollowTheDepth)
{
    struct Case {
        int bits;
        uint32_t word;
        uint8_t mode;
        int16_t key;
    } cases[] = {
        {8, 0x80000005u, 2, 5},   {4, 0x800000FFu, 2, 15},          {1, 0x80000003u, 2, 1},
        {8, 0x0000FF00u, 0, -1},  {16, 0x10001234u, 1, 0x1234},     {16, 0x0000FF00u, 1, 0x07E0},
        {16, 0x80000002u, 0, -1}, {16, kNoTransparentColor, 0, -1}, {8, kNoTransparentColor, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, word " << std::hex << c.word);
        Dib picture = MakeDib(5, 3, c.bits, 11);
        DibLayout layout;
        ASSERT_TRUE(ReadDibLayout(picture.get(), &layout));
        TqKdwBrush brush;
        ASSERT_EQ(brush.createDIBBrushByStyle(picture.get(), kTqBrushStretched, c.word, nullptr), 1);
        const agg_row_accessor_u8* record = brush.getRenderBuffer();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->transparentKeyMode, c.mode);
        EXPECT_EQ(record->key16, c.key);
        EXPECT_EQ(record->key32, c.word);
        EXPECT_EQ(record->buf, layout.pixels);
        EXPECT_EQ(record->firstRow, layout.pixels);
        EXPECT_EQ(record->stride, static_cast<int32_t>(layout.rowSize));
        EXPECT_EQ(record->bitsPerPixel, c.bits);
        EXPECT_EQ(record->palette, layout.palette);
        EXPECT_EQ(record->sourceDib, picture.get());
        EXPECT_EQ(brush.patternBits, layout.pixels);
    }
}

TEST_F(TqBrushTest, PictureBrushesTakeOnlyMasksOfTheirPicture)
{
    Dib picture = MakeDib(6, 4, 16, 3);
    Dib fitting = dib_testing::AlphaDib(6, 4, 5);
    Dib narrow = dib_testing::AlphaDib(5, 4, 5);
    Dib deep = MakeDib(6, 4, 16, 5);
    // A 24-bit picture, which the device bitmaps never are.
    std::vector<uint8_t> block(40 + 18 * 4);
    auto* deep24 = reinterpret_cast<_tBITMAPINFOHEADER*>(block.data());
    *deep24 = _tBITMAPINFOHEADER{40, 6, 4, 1, 24, 0, 18 * 4, 0, 0, 0, 0};
    uint8_t broken[40] = {};

    TqKdwBrush brush;
    ASSERT_EQ(brush.createDIBBrush(picture.get(), 1, 0x10001234u, 0x660046, fitting.get()), 1);
    EXPECT_EQ(brush.kind, kTqBrushStretched);
    EXPECT_TRUE(brush.isRatioFixed());
    EXPECT_EQ(brush.ternaryRop, 0x660046u);
    EXPECT_EQ(brush.renderBuf.alphaMask, DibPixels(fitting.get()));
    EXPECT_EQ(brush.renderBuf.transparentKeyMode, 0) << "a mask replaces the key";

    struct Refused {
        const char* what;
        _tBITMAPINFOHEADER* dib;
        const _tBITMAPINFOHEADER* mask;
    } refused[] = {
        {"no picture", nullptr, nullptr},
        {"an unusable header", reinterpret_cast<_tBITMAPINFOHEADER*>(broken), nullptr},
        {"a 24-bit picture", deep24, nullptr},
        {"a mask of another size", picture.get(), narrow.get()},
        {"a 16-bit mask", picture.get(), deep.get()},
    };
    EXPECT_EQ(brush.createDIBBrushByStyle(picture.get(), kTqBrushPattern, kNoTransparentColor, nullptr), 0)
        << "a pattern brush would free the picture's pixels";
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(brush.createDIBBrush(r.dib, 0, kNoTransparentColor, 0xCC0020, r.mask), 0);
        EXPECT_EQ(brush.createDIBPatternBrush(r.mask == nullptr ? r.dib : nullptr, kNoTransparentColor, 10), 0);
        // The brush as it was.
        EXPECT_EQ(brush.kind, kTqBrushStretched);
        EXPECT_EQ(brush.ternaryRop, 0x660046u);
        EXPECT_EQ(brush.renderBuf.alphaMask, DibPixels(fitting.get()));
    }
}

TEST_F(TqBrushTest, RotationAndRatioOnlyForTheKindsThatHaveThem)
{
    static const uint8_t bits[8] = {0x80};
    Dib picture = MakeDib(4, 4, 8, 1);
    struct Case {
        const char* what;
        std::function<void(TqKdwBrush&)> make;
        bool rotates;
        bool keepsRatio;
    } cases[] = {
        {"solid", [](TqKdwBrush& b) { b.createSolidBrush(kBrushRed); }, false, false},
        {"pattern", [](TqKdwBrush& b) { b.createPatternBrush(bits, kBrushRed, kBrushBlue, 8, 8); }, false, false},
        {"gradient", [](TqKdwBrush& b) { b.createGradientBrush(1, 1, kBrushRed, kBrushBlue, nullptr, nullptr); }, true,
         false},
        {"tiled", [&](TqKdwBrush& b) { b.createDIBPatternBrush(picture.get(), kNoTransparentColor, 100); }, true,
         false},
        {"stretched",
         [&](TqKdwBrush& b) { b.createDIBBrush(picture.get(), 1, kNoTransparentColor, 0xCC0020, nullptr); }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwBrush brush;
        brush.ratioFixed = 1;
        c.make(brush);
        EXPECT_FALSE(brush.isEnableRotate());
        brush.setEnableRotate(1);
        EXPECT_EQ(brush.isEnableRotate(), c.rotates);
        EXPECT_EQ(brush.isRatioFixed(), c.keepsRatio);
    }
}

// ---- gradient tables ----

uint32_t Red(int r) { return static_cast<uint32_t>(r); }

std::vector<int> RedsOf(const agg::rgba8* colours, int32_t count)
{
    std::vector<int> reds;
    for (int32_t i = 0; i < count; ++i) {
        reds.push_back(colours[i].r);
    }
    return reds;
}

// The table's red channel (the test colours vary only in red), freed.
std::vector<int> Table(TqKdwBrush& brush, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t* count = nullptr)
{
    int32_t n = -1;
    agg::rgba8* colours = brush.getGradientColor(&n, 200, left, top, right, bottom);
    if (count != nullptr) {
        *count = n;
    }
    if (colours == nullptr) {
        EXPECT_EQ(n, 0);
        return {};
    }
    EXPECT_GE(n, 1) << "a table is never empty";
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(colours[i].a, 200);
        EXPECT_EQ(colours[i].g, 0);
        EXPECT_EQ(colours[i].b, 0);
    }
    std::vector<int> reds = RedsOf(colours, n);
    TqFree(colours);
    return reds;
}

std::vector<int> Steps(int from, double step, int n)
{
    std::vector<int> out;
    float c = static_cast<float>(from);
    for (int i = 0; i < n; ++i, c += static_cast<float>(step)) {
        out.push_back(static_cast<int>(c));
    }
    return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(TqBrushTest, RectColorCountIsTheShorterOfSpanAndColourDistance)
{
    struct Case {
        bool horizontal;
        int32_t left, top, right, bottom;
        uint32_t c1, c2;
        int32_t count;
    } cases[] = {
        {true, 0, 0, 100, 1, 0x000000, 0x0A0000, 10},     {true, 0, 0, 4, 100, 0x000000, 0x0A0000, 4},
        {false, 0, 0, 4, 100, 0x000000, 0x0A0000, 10},    {false, 0, 50, 1, 47, 0x0A0000, 0x000000, 3},
        {true, 7, 0, 7, 9, 0x000000, 0xFFFFFF, 0},        {true, 0, 0, 300, 0, 0x00FF10, 0x001080, 239},
        {true, INT32_MIN, 0, INT32_MAX, 0, 0, 0xFF, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqKdwBrush::getGradientRectColorNum(c.horizontal, c.left, c.top, c.right, c.bottom, c.c1, c.c2),
                  c.count);
    }
}

TEST_F(TqBrushTest, RectColorsStopOneStepShortOfTheEnd)
{
    agg::rgba8 colours[4];
    TqKdwBrush::getGradientRectColors(colours, 4, 0x102030, 0x50A0F0, 9);
    const int expected[4][3] = {{0x30, 0x20, 0x10}, {0x60, 0x40, 0x20}, {0x90, 0x60, 0x30}, {0xC0, 0x80, 0x40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colours[i].r, expected[i][0]) << i;
        EXPECT_EQ(colours[i].g, expected[i][1]) << i;
        EXPECT_EQ(colours[i].b, expected[i][2]) << i;
        EXPECT_EQ(colours[i].a, 9);
    }
}

// End colours red 0 and 100 become A = 1 and B = 99 before any table is made.
TEST_F(TqBrushTest, GradientTablesByTypeAndVariant)
{
    struct Case {
        const char* what;
        int8_t type, variant;
        int32_t left, top, right, bottom;
        std::vector<int> reds;
    } cases[] = {
        {"vertical A to B", 1, 1, 0, 0, 10, 100, Steps(1, 1, 98)},
        {"vertical B to A", 1, 2, 0, 0, 10, 100, Steps(99, -1, 98)},
        {"vertical out and back", 1, 3, 0, 0, 10, 100, Join(Steps(1, 1.96, 50), Steps(99, -1.96, 50))},
        {"vertical back and out", 1, 4, 0, 0, 10, 100, Join(Steps(99, -1.96, 50), Steps(1, 1.96, 50))},
        {"vertical out and back, one pixel high", 1, 3, 0, 0, 10, 1, {1}},
        {"vertical back and out, one pixel high", 1, 4, 0, 0, 10, 1, {99}},
        {"vertical out and back, odd height", 1, 3, 0, 0, 10, 21, Join(Steps(1, 9.8, 10), Steps(99, -9.8, 10))},
        {"horizontal A to B", 2, 1, 0, 0, 40, 100, Steps(1, 98.0 / 40, 40)},
        {"horizontal B to A", 2, 2, 0, 0, 40, 100, Steps(99, -98.0 / 40, 40)},
        {"horizontal back and out", 2, 4, 0, 0, 40, 100, Join(Steps(99, -98.0 / 20, 20), Steps(1, 98.0 / 20, 20))},
        {"horizontal back and out, one pixel wide", 2, 4, 5, 0, 6, 100, {99}},
        {"diagonal A to B", 3, 1, 0, 0, 30, 40, Steps(1, 98.0 / 50, 50)},
        {"diagonal B to A", 4, 2, 0, 0, 30, 40, Steps(99, -98.0 / 50, 50)},
        {"diagonal out and back", 3, 3, 0, 0, 30, 40, Join(Steps(1, 98.0 / 25, 25), Steps(99, -98.0 / 25, 25))},
        {"diagonal back and out", 4, 4, 0, 0, 30, 40, Join(Steps(99, -98.0 / 25, 25), Steps(1, 98.0 / 25, 25))},
        {"diagonal of odd length", 3, 1, 0, 0, 3, 4, Steps(1, 98.0 / 4, 4)},
        {"corner, tall box counts across", 5, 1, 0, 0, 20, 100, Steps(1, 98.0 / 20, 20)},
        {"corner, wide box counts down", 5, 3, 0, 0, 100, 20, Steps(1, 98.0 / 20, 20)},
        {"centre A to B", 6, 1, 0, 0, 30, 30, Steps(1, 98.0 / 30, 30)},
        {"centre B to A", 6, 2, 0, 0, 30, 30, Steps(99, -98.0 / 30, 30)},
        {"focus B to A", 7, 4, 0, 0, 30, 30, Steps(99, -98.0 / 30, 30)},
        {"unknown type", 8, 1, 0, 0, 30, 30, {}},
        {"unknown vertical variant", 1, 5, 0, 0, 30, 30, {}},
        {"unknown diagonal variant", 3, 0, 0, 0, 30, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwBrush brush;
        brush.createGradientBrush(c.type, c.variant, Red(0), Red(100), nullptr, nullptr);
        EXPECT_EQ(Table(brush, c.left, c.top, c.right, c.bottom), c.reds);
    }
}

// Colours two apart meet in the middle and a box under a pixel has no span: the span
// generator still needs one entry to read.
TEST_F(TqBrushTest, GradientTablesAreNeverEmpty)
{
    struct Ends {
        uint32_t c1, c2;
        int32_t right, bottom;
    } ends[] = {{Red(10), Red(12), 50, 50}, {Red(0), Red(255), 0, 0}, {Red(0), Red(1), 1, 1}};
    for (const Ends& e : ends) {
        for (int8_t type = 1; type <= 7; ++type) {
            for (int8_t variant = 1; variant <= 4; ++variant) {
                SCOPED_TRACE(::testing::Message() << "type " << int{type} << " variant " << int{variant} << ", box "
                                                  << e.right << " x " << e.bottom);
                TqKdwBrush brush;
                brush.createGradientBrush(type, variant, e.c1, e.c2, nullptr, nullptr);
                int32_t count = 0;
                const std::vector<int> reds = Table(brush, 0, 0, e.right, e.bottom, &count);
                EXPECT_EQ(count, 1);
                ASSERT_EQ(reds.size(), 1u);
                EXPECT_GE(reds[0], static_cast<int>(e.c1));
                EXPECT_LE(reds[0], static_cast<int>(e.c2));
            }
        }
    }
    TqKdwBrush solid;
    int32_t count = -1;
    EXPECT_EQ(solid.getGradientColor(&count, 255, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(count, 0);
}

// The mirrored horizontal gradient laid out over an extent the box is one piece of: black
// to red 202 gives A = 1, B = 201, two steps a pixel over the extent 100 .. 300 (centre 200).
TEST_F(TqBrushTest, MirroredHorizontalGradientOverItsExtent)
{
    struct Case {
        const char* what;
        tagBPoint p1, p2;
        int32_t left, right;
        std::vector<int> reds;
    } cases[] = {
        {"the left half", {100, 0}, {300, 0}, 100, 200, Steps(1, 2, 100)},
        {"across the centre", {100, 0}, {300, 0}, 150, 250, Join(Steps(101, 2, 50), Steps(201, -2, 50))},
        {"before the centre", {100, 0}, {300, 0}, 120, 180, Steps(41, 2, 60)},
        {"after the centre", {100, 0}, {300, 0}, 220, 280, Steps(161, -2, 60)},
        {"the right half", {100, 0}, {300, 0}, 200, 300, Steps(201, -2, 100)},
        {"starting before the extent, clamped", {100, 0}, {300, 0}, 50, 150, Steps(0, 1.01, 100)},
        {"no extent: the box split", {0, 0}, {0, 0}, 0, 100, Join(Steps(1, 4, 50), Steps(201, -4, 50))},
        {"no extent, one pixel wide", {0, 0}, {0, 0}, 5, 6, {1}},
        {"an extent one pixel wide", {100, 0}, {101, 0}, 100, 150, Steps(1, 4, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwBrush brush;
        brush.createGradientBrush(2, 3, Red(0), Red(202), &c.p1, &c.p2);
        EXPECT_EQ(Table(brush, c.left, 0, c.right, 300), c.reds);
    }

    // An extent that runs backwards: the box takes its place, and the pieces after it keep it.
    TqKdwBrush brush;
    const tagBPoint p1{300, 1};
    const tagBPoint p2{100, 0};
    brush.createGradientBrush(2, 3, Red(0), Red(202), &p1, &p2);
    EXPECT_EQ(Table(brush, 100, 0, 300, 300), Join(Steps(1, 2, 100), Steps(201, -2, 100)));
    EXPECT_EQ(brush.gradPoint1.x, 100);
    EXPECT_EQ(brush.gradPoint2.x, 300);
    EXPECT_EQ(Table(brush, 150, 0, 250, 300), Join(Steps(101, 2, 50), Steps(201, -2, 50)));
}

// Boxes and extents anywhere in the int range (a whole-range box is 2^32 - 1 wide): the
// table is as long as the colours allow, and every entry lies between the end colours.
TEST_F(TqBrushTest, GradientTablesOverBoxesAtTheIntLimits)
{
    constexpr int32_t kMin = INT_MIN;
    constexpr int32_t kMax = INT_MAX;
    struct Case {
        const char* what;
        int8_t type, variant;
        tagBPoint p1, p2;
        int32_t left, top, right, bottom;
        int32_t count;
    } cases[] = {
        {"vertical over the whole range", 1, 1, {0, 0}, {0, 0}, 0, kMin, 10, kMax, 98},
        {"vertical out and back over the whole range", 1, 3, {0, 0}, {0, 0}, 0, kMin, 10, kMax, 196},
        {"vertical back and out, reversed", 1, 4, {0, 0}, {0, 0}, 0, kMax, 10, kMin, 196},
        {"horizontal back and out over the whole range", 2, 4, {0, 0}, {0, 0}, kMin, 0, kMax, 10, 196},
        {"mirrored, the box split", 2, 3, {0, 0}, {0, 0}, kMin, 0, kMax, 10, 196},
        {"mirrored over the whole range", 2, 3, {kMin, 0}, {kMax, 0}, kMin, 0, kMax, 10, 196},
        {"mirrored, the box far beyond its extent: both ends clamped",
         2,
         3,
         {kMin, 0},
         {-100, 0},
         kMax - 50,
         0,
         kMax,
         10,
         1},
        {"mirrored, a backward extent replaced by the box", 2, 3, {kMax, 1}, {kMin, 0}, kMin, 0, kMax, 10, 196},
        {"diagonal over the whole range", 4, 3, {0, 0}, {0, 0}, kMin, kMin, kMax, kMax, 98},
        {"corner, wide", 5, 1, {0, 0}, {0, 0}, kMin, 0, kMax, kMax, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwBrush brush;
        brush.createGradientBrush(c.type, c.variant, Red(0), Red(100), &c.p1, &c.p2);
        int32_t count = 0;
        const std::vector<int> reds = Table(brush, c.left, c.top, c.right, c.bottom, &count);
        EXPECT_EQ(count, c.count);
        for (int red : reds) {
            ASSERT_GE(red, 0);
            ASSERT_LE(red, 100);
        }
    }
}

TEST_F(TqBrushTest, TriangleColorsRampOverTheDiagonal)
{
    struct Case {
        const char* what;
        bool mirrored;
        int32_t x2, y2;
        std::vector<int> reds;
    } cases[] = {
        {"length limits", false, 6, 8, Steps(0, 101.0 / 10, 10)},
        {"colours limit, odd count", false, 300, 0, Steps(0, 101.0 / 100, 100)},
        {"mirrored", true, 6, 8, Join(Steps(0, 101.0 / 5, 5), Steps(101, -101.0 / 5, 5))},
        {"odd length rounds down", true, 7, 0, Join(Steps(0, 101.0 / 3, 3), Steps(101, -101.0 / 3, 3))},
        {"under two entries: the start colour", true, 1, 0, {0}},
        {"a point", false, 0, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t count = -1;
        agg::rgba8* colours =
            TqKdwBrush::getGradientTriangleColors(&count, c.mirrored, Red(0), Red(101), 255, 0, 0, c.x2, c.y2);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(RedsOf(colours, count), c.reds);
        TqFree(colours);
    }
}

TEST_F(TqBrushTest, HalfColourRoundsDown)
{
    TqKdwBrush brush;
    brush.createGradientBrush(1, 1, 0x0003FF, 0x00FF00, nullptr, nullptr);
    uint8_t r = 0, g = 0, b = 0;
    brush.getGradientHalfColor(&r, &g, &b);
    EXPECT_EQ(r, 127);
    EXPECT_EQ(g, 129);
    EXPECT_EQ(b, 0);
}

// Each allocation refused: a pattern too large for the small pool gives 0 and a solid
// brush; a small one ends the operation; neither leaks or leaves pixels behind.
TEST_F(TqBrushTest, RefusedMemoryLeavesAUsableBrush)
{
    std::vector<uint8_t> bits(13 * 100, 0x5A);
    const long before = rt::HeapPoolBlocksInUse();
    for (int32_t side : {8, 100}) {
        SCOPED_TRACE(side);
        TqKdwBrush brush;
        ASSERT_EQ(brush.createPatternBrush(bits.data(), kBrushRed, kBrushBlue, 10, 10), 1);
        int result = -1;
        EXPECT_TRUE(dib_testing::WithRefusal(
            1, [&] { result = brush.createPatternBrush(bits.data(), kBrushBlue, kBrushRed, side, side); }));
        EXPECT_NE(result, 1);
        EXPECT_EQ(brush.kind, kTqBrushSolid);
        EXPECT_EQ(brush.getRenderBuffer(), nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        EXPECT_EQ(brush.createPatternBrush(bits.data(), kBrushBlue, kBrushRed, side, side), 1);
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

    TqKdwBrush gradient;
    gradient.createGradientBrush(2, 3, Red(0), Red(200), nullptr, nullptr);
    for (auto table : {std::function<agg::rgba8*(int32_t*)>(
                           [&](int32_t* n) { return gradient.getGradientColor(n, 255, 0, 0, 100, 100); }),
                       std::function<agg::rgba8*(int32_t*)>([&](int32_t* n) {
                           return TqKdwBrush::getGradientTriangleColors(n, true, 0, 200, 255, 0, 0, 50, 50);
                       })}) {
        agg::rgba8* colours = nullptr;
        int32_t count = 0;
        EXPECT_TRUE(dib_testing::WithRefusal(1, [&] { colours = table(&count); }));
        EXPECT_EQ(colours, nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        EXPECT_FALSE(dib_testing::WithRefusal(2, [&] { TqFree(table(&count)); })) << "one allocation only";
    }
}

}  // namespace
