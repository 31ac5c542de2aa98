// The fills of drawing objects: brush data and its colour index, the pattern table against
// its published rows pixel by pixel, the band-drawn gradients against an independent model,
// the effects of the rectangle fill, the HSV arithmetic against Python's colorsys, pattern
// pictures judged by Pillow, and the fills of prepared outlines.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "fills_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"
#include "graphics/tq_pen.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/fennik_image.h"
#include "wordproc/pen_obj.h"

namespace wordproc_testing {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kWhiteInk = 0xFFFFFF;

// The pattern table as published: entries 1 to 54, rows top first; 55 to 59 are all zero.
// clang-format off
constexpr uint8_t kPublishedPatterns[54][8] = {
    {0xFF,0xFF,0xFF,0xF7,0xFF,0xFF,0xFF,0x7F}, {0xFF,0xF7,0xFF,0x7F,0xFF,0xF7,0xFF,0x7F},
    {0xFF,0xDD,0xFF,0x77,0xFF,0xDD,0xFF,0x77}, {0xDD,0x77,0xDD,0x77,0xDD,0x77,0xDD,0x77},
    {0xEE,0x55,0xBB,0x55,0xEE,0x55,0xBB,0x55}, {0xEA,0x55,0xAA,0x55,0xAE,0x55,0xAA,0x55},
    {0xAA,0x55,0xAA,0x55,0xAA,0x55,0xAA,0x55}, {0x22,0x88,0x22,0x88,0x22,0x88,0x22,0x88},
    {0xDD,0x77,0xDD,0x77,0xDD,0x77,0xDD,0x77}, {0xFF,0xFF,0x00,0x00,0xFF,0xFF,0x00,0x00},
    {0x33,0x33,0x33,0x33,0x33,0x33,0x33,0x33}, {0x7C,0xF8,0xF1,0xE3,0xC7,0x8F,0x1F,0x3E},
    {0x3E,0x1F,0x8F,0xC7,0xE3,0xF1,0xF8,0x7C}, {0x66,0x99,0x99,0x66,0x66,0x99,0x99,0x66},
    {0x66,0x00,0x99,0x00,0x66,0x00,0x99,0x00}, {0xFF,0xFF,0xFF,0x00,0xFF,0xFF,0xFF,0x00},
    {0x77,0x77,0x77,0x77,0x77,0x77,0x77,0x77}, {0xEE,0xDD,0xBB,0x77,0xEE,0xDD,0xBB,0x77},
    {0x77,0xBB,0xDD,0xEE,0x77,0xBB,0xDD,0xEE}, {0x77,0x77,0x77,0x00,0x77,0x77,0x77,0x00},
    {0xEE,0x55,0xBB,0x55,0xEE,0x55,0xBB,0x55}, {0xFF,0xDD,0xFF,0x77,0xFF,0xDD,0xFF,0x77},
    {0xFF,0xF7,0xFF,0x7F,0xFF,0xF7,0xFF,0x7F}, {0xFF,0xFF,0xFF,0xF7,0xFF,0xFF,0xFF,0x7F},
    {0xEA,0x55,0xAA,0x55,0xAE,0x55,0xAA,0x55}, {0xAA,0x44,0xAA,0x11,0xAA,0x44,0xAA,0x11},
    {0x00,0x22,0x00,0x88,0x00,0x22,0x00,0x88}, {0x00,0x01,0x00,0x10,0x00,0x01,0x00,0x10},
    {0x80,0x00,0x00,0x00,0x08,0x00,0x00,0x00}, {0xF0,0xF0,0xF0,0xF0,0x0F,0x0F,0x0F,0x0F},
    {0x7F,0x7F,0x7F,0x7F,0x7F,0x7F,0x7F,0x00}, {0xFF,0x7F,0xFF,0x7F,0xFF,0x7F,0xFF,0x55},
    {0xF7,0xF7,0xF7,0x00,0x7F,0x7F,0x7F,0x00}, {0x7E,0xBD,0xDB,0xE7,0xF7,0xFB,0xFD,0xFE},
    {0xAA,0xAA,0xAA,0xAA,0xAA,0xAA,0xAA,0xAA}, {0xFF,0x00,0xFF,0x00,0xFF,0x00,0xFF,0x00},
    {0xF7,0xF7,0xF7,0xF7,0x7F,0x7F,0x7F,0x7F}, {0xFF,0xFF,0xFF,0xF0,0xFF,0xFF,0xFF,0x0F},
    {0x66,0xCC,0x99,0x33,0x66,0xCC,0x99,0x33}, {0x66,0x33,0x99,0xCC,0x66,0x33,0x99,0xCC},
    {0xFF,0xFF,0xEE,0xDD,0xBB,0x77,0xFF,0xFF}, {0xFF,0xFF,0x77,0xBB,0xDD,0xEE,0xFF,0xFF},
    {0xFF,0xEF,0xC7,0x83,0x01,0x83,0xC7,0xEF}, {0xFE,0x7D,0xBB,0xD7,0xEF,0xD7,0xBB,0x7D},
    {0xFF,0xDD,0xFF,0xF7,0xFF,0xDD,0xFF,0x7F}, {0x72,0xF3,0x3F,0x27,0xE4,0xFC,0xCF,0x4E},
    {0xFB,0xDF,0xFE,0xEF,0xFD,0xBF,0xF7,0x7F}, {0xE7,0xDB,0xBD,0x7E,0xE7,0xDB,0xBD,0x7E},
    {0x7F,0xFE,0x7F,0xFF,0xEF,0xF7,0xEF,0xFF}, {0x3F,0xDA,0xE7,0xFF,0x3F,0xDA,0xE7,0xFF},
    {0xFE,0xFE,0xFD,0xF3,0xCF,0xB7,0x7B,0xFC}, {0xAE,0xDD,0xEB,0x77,0xBA,0xDD,0xAB,0x77},
    {0x0F,0x0F,0x0F,0x0F,0xAA,0x55,0xAA,0x55}, {0x07,0x07,0x67,0x88,0x70,0x70,0x76,0x88},
};
// clang-format on

uint8_t PublishedRow(int entry, int row) { return entry <= 54 ? kPublishedPatterns[entry - 1][row] : 0; }

// A brush built in place (brushes are not copied).
struct Brush : CBrushObj {
    Brush(int32_t type, uint32_t fore, uint32_t back = kWhiteInk, int32_t pattern = -1, int32_t gradient = -1)
    {
        m_nFillType = type;
        m_nForeColor = fore;
        m_nBackColor = back;
        m_nPattern = pattern;
        m_nGradient = gradient;
    }
};

// ---- brush data ----

TEST(BrushData, ForeColourResolvesTheIndexBitAndSetsTheFillType)
{
    struct Case {
        int32_t type;
        uint32_t colour;
        int32_t wantType;
        uint32_t wantColour;
        const char* why;
    } cases[] = {
        {0, 0x10000009, 1, 0xFF0000, "index 9 of the standard table, a brush without fill turns solid"},
        {0, 0x10000001, 1, 0x800000, "index 1"},
        {0, 0x1000000F, 1, 0xFFFFFF, "the last entry"},
        {1, kNone, 0, kNone, "no colour: no fill"},
        {2, kNone, 0, kNone, "no colour ends a pattern fill too"},
        {2, 0x00123456, 2, 0x123456, "a pattern keeps its type"},
        {3, 0x1000000C, 3, 0x0000FF, "a gradient keeps its type"},
        {0, 0x10000010, 1, 0x10000010, "an index beyond the table is kept as given, never read past it"},
        {0, 0x100000FF, 1, 0x100000FF, "the largest low byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CBrushObj brush;
        brush.m_nFillType = c.type;
        brush.setForeColor(c.colour);
        EXPECT_EQ(brush.m_nFillType, c.wantType);
        EXPECT_EQ(brush.m_nForeColor, c.wantColour);
    }
    CBrushObj brush;
    brush.setBackColor(0x10000004);
    EXPECT_EQ(brush.m_nBackColor, 0x000080u);
    EXPECT_EQ(brush.m_nFillType, 0) << "the back colour never sets a fill";
}

TEST(BrushData, PatternIndexSetsAndLeavesTheFillType)
{
    struct Case {
        int32_t type;
        int32_t index;
        int32_t wantType;
    } cases[] = {
        {0, 5, 2}, {1, 1, 2}, {3, 59, 2}, {2, -1, 1}, {3, -1, 3}, {0, -1, 0}, {1, -1, 1}, {1, 0, 2}, {3, -5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " index " << c.index);
        CBrushObj brush;
        brush.m_nFillType = c.type;
        brush.setPattern(c.index);
        EXPECT_EQ(brush.m_nFillType, c.wantType);
        EXPECT_EQ(brush.m_nPattern, c.index);
    }
}

class BrushCopies : public base_testing::EngineBase {};

TEST_F(BrushCopies, CopiesCarryEveryFieldAndEqualityComparesTheFillOnly)
{
    Brush source(2, 0x102030, 0x405060, 17, 9);
    source.m_nOpacity = 80;
    source.m_nExtra = 3;
    std::unique_ptr<CBrushObj> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    CBrushObj copied;
    copied.setData(source);
    for (const CBrushObj* copy : {clone.get(), &copied}) {
        EXPECT_EQ(copy->m_nFillType, 2);
        EXPECT_EQ(copy->m_nPattern, 17);
        EXPECT_EQ(copy->m_nForeColor, 0x102030u);
        EXPECT_EQ(copy->m_nBackColor, 0x405060u);
        EXPECT_EQ(copy->m_nGradient, 9);
        EXPECT_EQ(copy->m_nOpacity, 80);
        EXPECT_EQ(copy->m_nExtra, 3);
        EXPECT_TRUE(copy->isEqual(source));
    }
    copied.m_nOpacity = 1;
    copied.m_nExtra = 0;
    EXPECT_TRUE(copied.isEqual(source)) << "opacity and the extra flag are not part of the fill";
    auto differs = [&](auto change) {
        CBrushObj other;
        other.setData(source);
        change(other);
        return !other.isEqual(source);
    };
    EXPECT_TRUE(differs([](CBrushObj& b) { b.m_nFillType = 1; }));
    EXPECT_TRUE(differs([](CBrushObj& b) { b.m_nPattern = 18; }));
    EXPECT_TRUE(differs([](CBrushObj& b) { b.m_nForeColor = 0; }));
    EXPECT_TRUE(differs([](CBrushObj& b) { b.m_nBackColor = 0; }));
    EXPECT_TRUE(differs([](CBrushObj& b) { b.m_nGradient = 10; }));
}

TEST_F(BrushCopies, ACloneRefusedByTheHeapIsNull)
{
    const Brush source(1, 0x123456);
    ExpectRefusedCloneIsNull<CBrushObj>(source);
}

TEST(BrushData, SmallHelpers)
{
    EXPECT_EQ(CBrushObj::ConvertCMtoTWIP(1), 566);
    EXPECT_EQ(CBrushObj::ConvertCMtoTWIP(0.2), 113);
    EXPECT_EQ(CBrushObj::ConvertCMtoTWIP(2.54), 1440);
    const BPoint points[] = {{5, 9}, {-3, 40}, {12, -7}, {0, 0}};
    EXPECT_EQ(CBrushObj::GetBoundRect(points, 4), BRect(-3, -7, 12, 40));
    EXPECT_EQ(CBrushObj::GetBoundRect(points, 1), BRect(5, 9, 5, 9));
    EXPECT_EQ(CBrushObj::GetBoundRect(points, 0), BRect(0, 0, 0, 0));
}

// Kinds 10 and 11 (from the top-right) run from the first and from the second colour, as
// their neighbours from the top-left do: the context's variants 1 and 2.
TEST(BrushData, GradientBrushTableGivesThePublishedPairs)
{
    const int8_t first[] = {2, 2, 1, 1, 2, 2, 1, 1, 3, 3, 4, 4, 3, 3, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0, 6, 6};
    const int8_t second[] = {1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0, 2, 1};
    for (int kind = -2; kind <= 30; ++kind) {
        int8_t type = -9;
        int8_t variant = -9;
        CBrushObj::gradientBrushParams(kind, type, variant);
        const bool known = kind >= 0 && kind <= 25;
        EXPECT_EQ(type, known ? first[kind] : 0) << kind;
        EXPECT_EQ(variant, known ? second[kind] : 0) << kind;
    }
}

// ---- brushes selected into the context ----

class Fills : public FillsCanvas {};

TEST_F(Fills, GetBrushPreparesEachFillTypeAndSelectsIt)
{
    TqKdwBrush before(0x111111);
    dc->setBrush(&before);
    struct Case {
        Brush brush;
        bool selected;
        int16_t kind;
    } cases[] = {
        {Brush(0, 0x123456), false, 0},
        {Brush(1, kNone), false, 0},
        {Brush(1, 0x123456), true, kTqBrushSolid},
        {Brush(2, 0x123456, 0, 7), true, kTqBrushPattern},
        {Brush(2, 0x123456, 0, 60), true, kTqBrushSolid},
        {Brush(3, 0x123456, 0x654321, -1, 12), true, kTqBrushGradient},
        {Brush(9, 0x123456), true, kTqBrushNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.brush.m_nFillType);
        TqKdwBrush brush;
        TqKdwBrush* previous = c.brush.GetBrush(dc.get(), brush);
        EXPECT_EQ(previous, c.selected ? &before : nullptr);
        EXPECT_EQ(dc->curBrush, c.selected ? &brush : &before);
        if (c.selected) {
            EXPECT_EQ(brush.kind, c.kind);
        }
        dc->setBrush(&before);
    }
    TqKdwBrush gradient;
    Brush(3, 0x123456, 0x654321, -1, 12).GetBrush(dc.get(), gradient);
    EXPECT_EQ(gradient.gradType, 3);
    EXPECT_EQ(gradient.gradVariant, 3);
    EXPECT_EQ(gradient.gradColor1, 0x123456u);
    EXPECT_EQ(gradient.gradColor2, 0x654321u);
    TqKdwBrush asBuilt(0x00AA00);
    Brush(4, 0x123456).GetBrush(dc.get(), asBuilt);
    EXPECT_EQ(asBuilt.getColor(), 0x00AA00u) << "type 4 selects the brush as constructed";
    EXPECT_EQ(asBuilt.kind, kTqBrushSolid);
    dc->curBrush = nullptr;
}

TEST_F(Fills, PatternBrushesAcceptTheFirstFortySevenEntries)
{
    for (int32_t index : {-1, 0, 1, 23, 47, 48, 59}) {
        SCOPED_TRACE(index);
        TqKdwBrush before;
        dc->setBrush(&before);
        TqKdwBrush brush;
        TqKdwBrush* previous = CBrushObj::GetPatternBrush(dc.get(), brush, index);
        const bool accepted = index >= 1 && index <= 47;
        EXPECT_EQ(previous, accepted ? &before : nullptr);
        EXPECT_EQ(dc->curBrush, accepted ? &brush : &before);
        if (accepted) {
            Clear();
            dc->fillRect(16, 16, 32, 32);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const bool set = (PublishedRow(index, y % 8) >> (7 - x % 8) & 1) != 0;
                    ASSERT_EQ(canvas.at(16 + x, 16 + y), Stored(set ? kWhiteInk : kBlackInk)) << x << ", " << y;
                }
            }
        }
        dc->curBrush = nullptr;
    }
}

TEST_F(Fills, EveryPatternFillsItsPublishedRowsPixelByPixel)
{
    EXPECT_EQ(CBrushObj::kPatternCount, 59);
    for (int entry = 1; entry <= 59; ++entry) {
        SCOPED_TRACE(entry);
        for (int row = 0; row < 8; ++row) {
            ASSERT_EQ(g_bPatterns[entry - 1][row], PublishedRow(entry, row)) << "row " << row;
        }
        Clear();
        // Fore colour on white through the rectangle fill, fore and back through the brush.
        Brush(2, kRedInk, kBlueInk, entry).fillRect(dc.get(), BRect(16, 8, 41, 33), 0);
        TqKdwBrush brush;
        Brush(2, kRedInk, kBlueInk, entry).GetBrush(dc.get(), brush);
        dc->fillRect(48, 8, 72, 32);
        dc->curBrush = nullptr;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const bool set = (PublishedRow(entry, (8 + y) % 8) >> (7 - x % 8) & 1) != 0;
                ASSERT_EQ(canvas.at(16 + x, 8 + y), Stored(set ? kWhiteInk : kRedInk)) << "fill at " << x << ", " << y;
                ASSERT_EQ(canvas.at(48 + x, 8 + y), Stored(set ? kBlueInk : kRedInk)) << "brush at " << x << ", " << y;
            }
        }
        EXPECT_EQ(Ink(40, 8, 40, 40) + Ink(16, 32, 40, 32), 0) << "the last column and row stay for the outline";
    }
}

// ---- the rectangle fill and its effects ----

TEST_F(Fills, RectangleFillEffects)
{
    const uint32_t fore = 0x3060C0;
    struct Case {
        int effect;
        bool drawn;
        uint32_t colour;
        bool whole;
    } cases[] = {
        {0, true, fore, false},
        {1, true, fore, false},
        {2, false, 0, false},
        {3, true, CBrushObj::light(fore, 113), true},
        {4, true, CBrushObj::light(fore, 130), true},
        {5, true, CBrushObj::light(fore, 87), true},
        {6, true, CBrushObj::light(fore, 60), true},
        {7, false, 0, false},
        {-1, false, 0, false},
    };
    int32_t h = 0;
    int32_t s = 0;
    int32_t v = 0;
    CBrushObj::hsv(fore, h, s, v);
    EXPECT_EQ(CBrushObj::light(fore, 87), CBrushObj::setHsv(h, s, v * 100 / 114)) << "87 percent darkens";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Clear();
        Brush(1, fore).fillRect(dc.get(), BRect(10, 10, 50, 30), c.effect);
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), c.drawn ? (c.whole ? 40 * 20 : 39 * 19) : 0);
        if (c.drawn) {
            EXPECT_EQ(canvas.at(10, 10), Stored(c.colour));
            EXPECT_EQ(canvas.at(48, 28), Stored(c.colour));
        }
    }
    const Brush nones[] = {Brush(0, fore), Brush(1, kNone), Brush(4, fore), Brush(7, fore)};
    for (const Brush& none : nones) {
        Clear();
        for (int effect = 0; effect <= 6; ++effect) {
            none.fillRect(dc.get(), BRect(10, 10, 50, 30), effect);
        }
        const bool lightened = none.m_nFillType != 0 && none.m_nForeColor != kNone;
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1) > 0, lightened)
            << "type " << none.m_nFillType << ": only the effects draw";
    }
}

TEST_F(Fills, FillsPutTheContextsBrushAndPenBack)
{
    TqKdwBrush brush(0x010101);
    TqPen pen(1, 3, 0x020202u);
    const BPoint triangle[] = {{20, 20}, {80, 20}, {50, 70}};
    for (bool withSelection : {false, true}) {
        dc->curBrush = withSelection ? &brush : nullptr;
        dc->curPen = withSelection ? &pen : nullptr;
        const Brush fills[] = {Brush(1, kRedInk), Brush(2, kRedInk, 0, 3), Brush(3, kRedInk, kBlueInk, -1, 0)};
        for (const Brush& fill : fills) {
            fill.fillRect(dc.get(), BRect(10, 10, 90, 90), 0);
            fill.fillRect(dc.get(), BRect(10, 10, 90, 90), 4);
            fill.fillEllipse(dc.get(), BRect(10, 10, 90, 90));
            fill.fillRoundRect(dc.get(), BRect(10, 10, 90, 90), 20);
            fill.fillPie(dc.get(), BRect(10, 10, 90, 90), 0, 90);
            fill.fillArc(dc.get(), BRect(10, 10, 90, 90), 1);
            fill.fillPolygon(dc.get(), triangle, 3);
            fill.fillCurve(dc.get(), triangle, 3);
            ASSERT_EQ(dc->curBrush, withSelection ? &brush : nullptr);
            ASSERT_EQ(dc->curPen, withSelection ? &pen : nullptr);
        }
    }
}

TEST_F(Fills, FigureFillsPassTheirValuesOnAsPublished)
{
    Brush fill(1, kRedInk);
    struct Case {
        BRect rect;
        int32_t radius;
        int32_t second;
    } rounded[] = {
        {BRect(10, 10, 210, 110), 30, 30},
        {BRect(10, 10, 60, 110), 30, 15},
        {BRect(10, 10, 110, 17), 40, 40 * 7 / 100 * 100 / 7},
        {BRect(10, 10, 60, 10), 30, 0},
    };
    for (const Case& c : rounded) {
        dc->calls.clear();
        fill.fillRoundRect(dc.get(), c.rect, c.radius);
        const auto calls = dc->of(DcCall::kFillRoundRect);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].values[4], c.radius);
        EXPECT_EQ(calls[0].values[5], c.second);
        EXPECT_EQ(calls[0].penStyle, 1) << "a solid pen one unit wide";
        EXPECT_EQ(calls[0].brushColour, kRedInk);
    }
    dc->calls.clear();
    fill.fillPie(dc.get(), BRect(10, 10, 110, 110), 30.9, -45.5);
    const auto pie = dc->of(DcCall::kFillPie);
    ASSERT_EQ(pie.size(), 1u);
    EXPECT_EQ(pie[0].values[4], 30000) << "whole degrees";
    EXPECT_EQ(pie[0].values[5], -45000);
}

TEST_F(Fills, CurveFillsHideTheOutlineOnlyForTheirOwnBrush)
{
    const BPoint triangle[] = {{20, 20}, {80, 20}, {50, 70}};
    TqKdwBrush context(0x00FF00);
    dc->setBrush(&context);
    struct Case {
        Brush fill;
        int32_t penStyle;
        int16_t brushKind;
        uint32_t brushColour;
    } cases[] = {
        {Brush(1, kRedInk), 255, kTqBrushSolid, kRedInk},
        {Brush(2, kRedInk, 0, 4), 255, kTqBrushPattern, 0},
        {Brush(3, kRedInk, kBlueInk, -1, 0), 1, kTqBrushSolid, 0x00FF00},
        {Brush(4, kRedInk), 1, kTqBrushSolid, 0x00FF00},
    };
    for (const Case& c : cases) {
        dc->calls.clear();
        c.fill.fillCurve(dc.get(), triangle, 3);
        const auto calls = dc->of(DcCall::kPolygon);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].penStyle, c.penStyle);
        EXPECT_EQ(calls[0].brushKind, c.brushKind);
        if (c.brushKind == kTqBrushSolid) {
            EXPECT_EQ(calls[0].brushColour, c.brushColour);
        }
        EXPECT_EQ(calls[0].points.size(), 3u);
    }
    dc->calls.clear();
    Brush(0, kRedInk).fillCurve(dc.get(), triangle, 3);
    Brush(1, kNone).fillPolygon(dc.get(), triangle, 3);
    Brush(1, kRedInk).fillPolygon(dc.get(), triangle, 0);
    Brush(1, kRedInk).fillPolygon(dc.get(), nullptr, 3);
    EXPECT_TRUE(dc->calls.empty()) << "no fill, no colour or no points draw nothing";
    dc->curBrush = nullptr;
}

// Each quarter arc fills the segment between its chord and its curve, inside its frame.
TEST_F(Fills, ArcFillsCoverTheirQuarter)
{
    const BRect frame(100, 60, 200, 140);
    // The full ellipse's centre for each quadrant, at a corner of the frame.
    const BPoint centres[] = {{100, 140}, {200, 140}, {200, 60}, {100, 60}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        SCOPED_TRACE(quadrant);
        Clear();
        Brush(1, kRedInk).fillArc(dc.get(), frame, quadrant);
        const int inside = Ink(frame.left, frame.top, frame.right - 1, frame.bottom - 1);
        const double segment = (3.14159265 / 4 - 0.5) * 100 * 80;
        EXPECT_NEAR(inside, segment, segment * 0.1);
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1) - inside, 0) << "nothing outside the frame";
        // Beyond the chord, inside the curve, half-way round the quarter.
        const BPoint& c = centres[quadrant];
        const int32_t x = c.x + (c.x == frame.left ? 57 : -57);
        const int32_t y = c.y + (c.y == frame.top ? 45 : -45);
        EXPECT_EQ(canvas.at(x, y), Stored(kRedInk));
    }
}

// The farthest ink from `centre` along the ray of `degrees` (0 to 90, into the frame).
double FarthestInk(const Bitmap& b, BPoint centre, int sx, int sy, double degrees)
{
    const double a = degrees * 3.14159265 / 180;
    double farthest = 0;
    for (double d = 0; d < 200; d += 0.25) {
        const auto x = static_cast<int32_t>(std::floor(centre.x + sx * d * std::cos(a)));
        const auto y = static_cast<int32_t>(std::floor(centre.y + sy * d * std::sin(a)));
        if (x >= 0 && y >= 0 && x < b.width() && y < b.height() && b.at(x, y) != Stored(kWhiteInk)) {
            farthest = d;
        }
    }
    return farthest;
}

// The fill reaches the pen's own outline of the same quarter and stops there.
TEST_F(Fills, ArcFillsMeetThePensOutline)
{
    const BRect frame(100, 60, 200, 140);
    struct Quarter {
        BPoint centre;
        int sx, sy;  // which way the quarter lies from the centre
    } quarters[] = {{{100, 140}, 1, -1}, {{200, 140}, -1, -1}, {{200, 60}, -1, 1}, {{100, 60}, 1, 1}};
    CPenObj pen;
    pen.m_nLineStyle = 1;
    pen.m_nLineKind = 1;
    pen.m_nColor = kBlackInk;
    pen.m_nWidth = 1;
    pen.m_bUnzoomed = 1;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        SCOPED_TRACE(quadrant);
        const Quarter& q = quarters[quadrant];
        Clear();
        ASSERT_EQ(pen.drawArc(dc.get(), frame, quadrant), 1);
        Bitmap outline(MakeDeviceDIB(kWidth, kHeight, 16));
        BitBltDDB(outline.dib, 0, 0, canvas.dib, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        Clear();
        Brush(1, kRedInk).fillArc(dc.get(), frame, quadrant);
        for (double degrees = 10; degrees <= 80; degrees += 10) {
            const double stroke = FarthestInk(outline, q.centre, q.sx, q.sy, degrees);
            ASSERT_GT(stroke, 30) << degrees;
            EXPECT_NEAR(FarthestInk(canvas, q.centre, q.sx, q.sy, degrees), stroke, 2) << degrees;
        }
    }
}

// ---- gradients ----

struct GradientSample {
    int kind;
    int32_t x;
    int32_t y;
};

TEST_F(Fills, GradientsMatchTheBandModelAtNinePoints)
{
    const BRect rect(20, 10, 320, 250);
    const uint32_t c1 = 0x2040E0;
    const uint32_t c2 = 0xF0C010;
    std::vector<GradientSample> samples;
    std::ostringstream program;
    program << "exec(open('" WORDPROC_TESTS_DIR "/fills_model.py').read())\n";
    for (int kind = 0; kind <= 25; ++kind) {
        Clear();
        Brush(3, c1, c2, -1, kind).fillRect(dc.get(), rect, 0);
        for (double fy : {0.1, 0.5, 0.9}) {
            for (double fx : {0.1, 0.5, 0.9}) {
                const GradientSample s{kind, static_cast<int32_t>(rect.left + fx * 300),
                                       static_cast<int32_t>(rect.top + fy * 240)};
                program << "print(*gradient(" << kind << ", (20, 10, 320, 250), " << c1 << ", " << c2 << ", " << s.x
                        << " + 0.5, " << s.y << " + 0.5), " << canvas.at(s.x, s.y) << ")\n";
                samples.push_back(s);
            }
        }
    }
    std::istringstream lines(RunPython(program.str()));
    for (const GradientSample& s : samples) {
        int red = 0;
        int green = 0;
        int blue = 0;
        uint32_t got = 0;
        ASSERT_TRUE(lines >> red >> green >> blue >> got);
        SCOPED_TRACE(::testing::Message()
                     << "kind " << s.kind << " at " << s.x << ", " << s.y << ": model " << red << " " << green << " "
                     << blue << ", drawn " << (got & 0xFF) << " " << (got >> 8 & 0xFF) << " " << (got >> 16 & 0xFF));
        // Within one step of the target's RGB565 levels.
        EXPECT_LE(std::abs(static_cast<int>(got & 0xFF) / 8 - red / 8), 1) << "red";
        EXPECT_LE(std::abs(static_cast<int>(got >> 8 & 0xFF) / 4 - green / 4), 1) << "green";
        EXPECT_LE(std::abs(static_cast<int>(got >> 16 & 0xFF) / 8 - blue / 8), 1) << "blue";
    }
}

TEST_F(Fills, LinearBandsFollowTheColourStepsAndTheSpan)
{
    dc->drawing = false;
    struct Case {
        BRect rect;
        uint32_t to;
        size_t bands;
    } cases[] = {
        {BRect(0, 0, 1000, 20), 0x000040, 64},
        {BRect(0, 0, 10, 20), 0x000040, 10},
        {BRect(5, 0, 5, 20), 0x000040, 0},
        {BRect(0, 0, 1000, 20), 0x0000FF, 255},
    };
    for (const Case& c : cases) {
        dc->calls.clear();
        CBrushObj::Gradient(dc.get(), 0, c.rect, 0x000000, c.to);
        const auto bands = dc->of(DcCall::kFillRect);
        ASSERT_EQ(bands.size(), c.bands);
        int32_t next = c.rect.left;
        for (size_t i = 0; i < bands.size(); ++i) {
            const int64_t span = c.rect.right - c.rect.left;
            EXPECT_EQ(bands[i].values[0], next) << "bands follow each other";
            EXPECT_EQ(bands[i].values[2], c.rect.left + static_cast<int32_t>((i + 1) * span / c.bands));
            EXPECT_EQ(bands[i].values[1], c.rect.top);
            EXPECT_EQ(bands[i].values[3], c.rect.bottom);
            EXPECT_EQ(bands[i].brushColour, static_cast<uint32_t>(i * (c.to & 0xFF) / c.bands));
            EXPECT_EQ(bands[i].penStyle, 255) << "an invisible pen";
            next = bands[i].values[2];
        }
        if (!bands.empty()) {
            EXPECT_EQ(next, c.rect.right);
        }
    }
}

TEST_F(Fills, GradientsWithoutStepsOrKindDrawNothingOrOneColour)
{
    dc->drawing = false;
    CBrushObj::Gradient(dc.get(), 12, BRect(0, 0, 100, 50), 0x445566, 0x445566);
    auto calls = dc->of(DcCall::kFillRect);
    ASSERT_EQ(calls.size(), 1u) << "equal colours fill once";
    EXPECT_EQ(calls[0].values, (std::vector<int32_t>{0, 0, 100, 50}));
    EXPECT_EQ(calls[0].brushColour, 0x445566u);
    EXPECT_EQ(calls[0].penStyle, 255);
    for (int kind : {-1, 26, 99}) {
        dc->calls.clear();
        CBrushObj::Gradient(dc.get(), kind, BRect(0, 0, 100, 50), 0, 0xFFFFFF);
        EXPECT_TRUE(dc->calls.empty()) << kind;
    }
    dc->calls.clear();
    CBrushObj::GradientStair(dc.get(), 15, BRect(0, 0, 100, 50), 0, 0xFFFFFF);
    CBrushObj::GradientStair(dc.get(), 20, BRect(0, 0, 100, 50), 0, 0xFFFFFF);
    CBrushObj::GradientTriangle(dc.get(), true, 0, 0xFFFFFF, BRect(0, 0, 100, 0), false);
    EXPECT_TRUE(dc->calls.empty()) << "unknown corners and empty rectangles draw nothing";
}

// Corner gradients move their bands inwards past the rectangle's edges; the bands stay
// inside it wherever the rectangle lies.
TEST_F(Fills, CornerGradientsStayInsideTheirRectangle)
{
    const BRect rect(120, 90, 220, 170);
    for (int kind = 16; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        Clear();
        CBrushObj::Gradient(dc.get(), kind, rect, 0x000000, 0xC08040);
        const int inside = Ink(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
        EXPECT_EQ(inside, 100 * 80) << "the bands cover the rectangle";
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), inside) << "and nothing beyond it";
    }
}

// The halves of kinds 4 to 7 meet at left + (right - left) / 2, integer division, where
// the second half starts again at its own first colour.
TEST_F(Fills, HalfGradientsMeetAtTheIntegerMiddle)
{
    dc->drawing = false;
    const uint32_t c2 = 0x000040;
    struct Case {
        int kind;
        BRect rect;
        bool across;
        uint32_t secondHalfStart;
    } cases[] = {
        {4, BRect(3, 0, 104, 10), true, c2},
        {5, BRect(3, 0, 104, 10), true, 0},
        {6, BRect(0, 3, 10, 104), false, c2},
        {7, BRect(0, 3, 10, 104), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        dc->calls.clear();
        CBrushObj::Gradient(dc.get(), c.kind, c.rect, 0, c2);
        const auto bands = dc->of(DcCall::kFillRect);
        const int from = c.across ? 0 : 1;
        const int to = c.across ? 2 : 3;
        size_t second = 0;
        while (second < bands.size() && bands[second].values[from] != 53) {
            ++second;
        }
        ASSERT_LT(second, bands.size()) << "a band starts at the middle, 3 + 101 / 2";
        ASSERT_GT(second, 0u);
        EXPECT_EQ(bands[second - 1].values[to], 53) << "the first half ends there";
        EXPECT_EQ(bands[second].brushColour, c.secondHalfStart);
        EXPECT_EQ(bands.back().values[to], 104);
    }
}

// Centre bands: the rectangle inset by u x half / t for u below half the diagonal, t, each
// band's colour u / t of the way in. 11 x 7: t = 6.519, halves 6 and 4.
TEST_F(Fills, CentreBandsInsetTowardsTheMiddle)
{
    dc->drawing = false;
    CBrushObj::CenGradient(dc.get(), BRect(0, 0, 11, 7), 200, 0);
    const auto bands = dc->of(DcCall::kFillRect);
    const std::vector<std::vector<int32_t>> rects = {{0, 0, 11, 7}, {0, 0, 11, 7}, {1, 1, 10, 6}, {2, 1, 9, 6},
                                                     {3, 2, 8, 5},  {4, 3, 7, 4},  {5, 3, 6, 4}};
    const uint32_t reds[] = {0, 30, 61, 92, 122, 153, 184};
    ASSERT_EQ(bands.size(), rects.size());
    for (size_t u = 0; u < bands.size(); ++u) {
        EXPECT_EQ(bands[u].values, rects[u]) << u;
        EXPECT_EQ(bands[u].brushColour, reds[u]) << u;
    }
}

// Rectangles as wide as the coordinates allow: every band stays inside, and nothing
// overflows on the way (the sanitizer watches).
TEST_F(Fills, GradientsOfHugeRectanglesStayInsideThem)
{
    dc->drawing = false;
    const BRect huge(-2000000000, -2000000000, 2000000000, 2000000000);
    auto inside = [](const DcCall& call, const BRect& r) {
        if (call.kind == DcCall::kFillRect) {
            return call.values[0] >= r.left && call.values[1] >= r.top && call.values[2] <= r.right &&
                   call.values[3] <= r.bottom;
        }
        return std::all_of(call.points.begin(), call.points.end(), [&](const tagBPoint& p) {
            return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
        });
    };
    for (int kind = 0; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        dc->calls.clear();
        CBrushObj::Gradient(dc.get(), kind, huge, 0, 0x0000FF);
        ASSERT_FALSE(dc->calls.empty());
        for (const DcCall& call : dc->calls) {
            ASSERT_TRUE(inside(call, huge));
        }
    }
    // Centre bands count half the diagonal, so the strip is long but thin.
    const BRect strip(-75000, 0, 75000, 10);
    for (int kind : {24, 25}) {
        SCOPED_TRACE(kind);
        dc->calls.clear();
        CBrushObj::Gradient(dc.get(), kind, strip, 0, 0x0000FF);
        ASSERT_EQ(dc->calls.size(), 75001u) << "u = 0 to 75000, below 75000.0003";
        for (const DcCall& call : dc->calls) {
            ASSERT_TRUE(inside(call, strip));
        }
    }
}

// Every pixel of a diagonal gradient against the band model: a pixel may blend the bands
// that meet at it, never the ground behind them (a seam) nor a band of another colour.
// The long thin rectangle has few, wide bands whose colours lie far apart.
TEST_F(Fills, DiagonalBandsShowNoSeamsAndKeepTheirColours)
{
    struct Geometry {
        BRect rect;
        uint32_t c1, c2;
    } geometries[] = {
        {BRect(20, 20, 68, 56), 0x402010, 0x8060A0},
        {BRect(20, 150, 170, 162), 0x000000, 0xF0F0F0},
    };
    std::ostringstream program;
    program << "exec(open('" WORDPROC_TESTS_DIR "/fills_model.py').read())\nbad = 0\n";
    // Samples across the pixel's own height and one pixel either side across (the strips'
    // corners are truncated to whole pixels), half a pixel apart.
    program << R"(def judge(kind, rect, c1, c2, drawn):
    global bad
    l, t, r, b = rect
    xs = [l + 0.02 + 0.49 * k for k in range(int((r - l - 0.02) / 0.49) + 1)]
    at = 0
    for y in range(t, b):
        rows = [[gradient(kind, rect, c1, c2, x, y + dy) for x in xs] for dy in (0.02, 0.5, 0.98)]
        for x in range(l, r):
            got = drawn[at]
            at += 1
            first = max(0, math.ceil((x - 1 - l - 0.02) / 0.49))
            near = [m for row in rows for m in row[first:first + 6] if m is not None]
            have = [got & 255, got >> 8 & 255, got >> 16 & 255]
            for ch, step in ((0, 8), (1, 4), (2, 8)):
                if not min(m[ch] for m in near) - step <= have[ch] <= max(m[ch] for m in near) + step:
                    bad += 1
                    if bad < 5:
                        print('kind', kind, 'at', x, y, 'drawn', have, 'near', sorted(set(m[ch] for m in near)))
                    break
)";
    for (int kind = 8; kind <= 15; ++kind) {
        for (const Geometry& g : geometries) {
            Clear();
            CBrushObj::Gradient(dc.get(), kind, g.rect, g.c1, g.c2);
            program << "judge(" << kind << ", (" << g.rect.left << ", " << g.rect.top << ", " << g.rect.right << ", "
                    << g.rect.bottom << "), " << g.c1 << ", " << g.c2 << ", [";
            for (int32_t y = g.rect.top; y < g.rect.bottom; ++y) {
                for (int32_t x = g.rect.left; x < g.rect.right; ++x) {
                    program << canvas.at(x, y) << ",";
                }
            }
            program << "])\n";
        }
    }
    program << "print('bad', bad)\n";
    EXPECT_EQ(RunPython(program.str()), "bad 0\n");
}

TEST_F(Fills, GradientBandsPutTheContextsBrushAndPenBack)
{
    TqKdwBrush brush;
    TqPen pen;
    dc->curBrush = &brush;
    dc->curPen = &pen;
    for (int kind = 0; kind <= 25; ++kind) {
        CBrushObj::Gradient(dc.get(), kind, BRect(0, 0, 60, 40), 0, 0x0000FF);
        ASSERT_EQ(dc->curBrush, &brush) << kind;
        ASSERT_EQ(dc->curPen, &pen) << kind;
    }
    dc->curBrush = nullptr;
    dc->curPen = nullptr;
}

// ---- colours ----

TEST(BrushColours, HsvAgreesWithColorsys)
{
    std::mt19937 random(108);
    std::ostringstream program;
    program << "import colorsys\nbad = 0\nrows = [\n";
    std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x010203, 0xFEFF00};
    for (int i = 0; i < 400; ++i) {
        colours.push_back(random() & 0xFFFFFF);
    }
    for (uint32_t c : colours) {
        int32_t h = 0;
        int32_t s = 0;
        int32_t v = 0;
        CBrushObj::hsv(c, h, s, v);
        program << "(" << c << ", " << h << ", " << s << ", " << v << ", " << CBrushObj::setHsv(h, s, v) << "),\n";
    }
    // Where colorsys gives hue 0 for a grey, the fills give -1; everything else is the same
    // definition rounded to whole degrees and steps of 1/255.
    program << R"(]
for c, h, s, v, back in rows:
    r, g, b = c & 255, c >> 8 & 255, c >> 16 & 255
    ph, ps, pv = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    ok = v == round(pv * 255) and abs(s - ps * 255) <= 0.5 + 1e-9
    if ps * 255 < 0.5:
        ok = ok and h == -1
    else:
        ok = ok and min(abs(h - ph * 360), 360 - abs(h - ph * 360)) <= 0.5 + 1e-9
        rr, gg, bb = colorsys.hsv_to_rgb(h / 360, s / 255, v / 255)
        want = [rr * 255, gg * 255, bb * 255]
        got = [back & 255, back >> 8 & 255, back >> 16 & 255]
        ok = ok and all(abs(x - y) <= 0.5 + 1e-6 for x, y in zip(got, want))
    if not ok:
        bad += 1
        print('colour', hex(c), 'hsv', h, s, v, 'back', hex(back), 'colorsys', ph * 360, ps * 255, pv * 255)
print('bad', bad)
)";
    EXPECT_EQ(RunPython(program.str()), "bad 0\n");
}

TEST(BrushColours, LightAndDarkScaleTheValue)
{
    std::mt19937 random(110);
    std::ostringstream program;
    program << "import colorsys\nbad = 0\nrows = [\n";
    for (int i = 0; i < 200; ++i) {
        const uint32_t c = random() & 0xFFFFFF;
        for (int32_t percent : {60, 87, 113, 130, 200}) {
            program << "(" << c << ", " << percent << ", " << CBrushObj::light(c, percent) << "),\n";
        }
    }
    // Above white the value stays at 255 and the saturation gives way; hue and saturation
    // come back rounded, so a channel may stray by a few units.
    program << R"(]
for c, percent, got in rows:
    r, g, b = c & 255, c >> 8 & 255, c >> 16 & 255
    h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    v255, s255 = v * 255, round(s * 255)
    factor = percent / 100 if percent >= 100 else 1 / (10000 // percent / 100)
    nv = v255 * factor
    if nv >= 256:
        s255, nv = max(0, s255 - int(nv) + 255), 255
    want = [x * 255 for x in colorsys.hsv_to_rgb(h, s255 / 255, int(nv) / 255)]
    have = [got & 255, got >> 8 & 255, got >> 16 & 255]
    if any(abs(x - y) > 3 for x, y in zip(have, want)):
        bad += 1
        print(hex(c), percent, hex(got), [round(x) for x in want])
print('bad', bad)
)";
    EXPECT_EQ(RunPython(program.str()), "bad 0\n");
}

TEST(BrushColours, EdgeCases)
{
    int32_t h = 0;
    int32_t s = 7;
    int32_t v = 0;
    CBrushObj::hsv(0xFFFFFF, h, s, v);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 255);
    CBrushObj::hsv(0x000000, h, s, v);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(CBrushObj::setHsv(-1, 0, 128), 0x808080u);
    EXPECT_EQ(CBrushObj::setHsv(200, 0, 64), 0x404040u);
    EXPECT_EQ(CBrushObj::setHsv(0, 255, 255), 0x0000FFu);
    EXPECT_EQ(CBrushObj::setHsv(120, 255, 255), 0x00FF00u);
    EXPECT_EQ(CBrushObj::setHsv(240, 255, 255), 0xFF0000u);
    EXPECT_EQ(CBrushObj::setHsv(600, 255, 255), CBrushObj::setHsv(240, 255, 255)) << "hue taken modulo 360";
    // A negative hue turns the other way round; it never yields channels outside a byte.
    EXPECT_EQ(CBrushObj::setHsv(-30, 255, 255), CBrushObj::setHsv(330, 255, 255));
    EXPECT_EQ(CBrushObj::setHsv(-390, 200, 255), CBrushObj::setHsv(330, 200, 255));
    std::mt19937 random(5);
    for (int i = 0; i < 50; ++i) {
        const uint32_t c = random() & 0xFFFFFF;
        EXPECT_EQ(CBrushObj::light(c, 50), CBrushObj::dark(c, 200));
        EXPECT_EQ(CBrushObj::dark(c, 50), CBrushObj::light(c, 200));
        EXPECT_EQ(CBrushObj::dark(c, 0), 0u);
        EXPECT_EQ(CBrushObj::light(c, 0), 0u);
        EXPECT_EQ(CBrushObj::light(c, -5), 0u);
        EXPECT_EQ(CBrushObj::light(c, 100000) & 0xFF000000, 0u) << "a huge percent stays a colour";
    }
    EXPECT_EQ(CBrushObj::light(0xFFFFFF, 130), 0xFFFFFFu);
    EXPECT_EQ(CBrushObj::light(0x0000C5, 130), 0x0101FFu) << "a value of exactly 256 is past white";
    EXPECT_EQ(CBrushObj::dark(0x0000FF, 114), 0x0000DFu) << "255 x 100 / 114 is truncated to 223";
    EXPECT_EQ(CBrushObj::light(0x0000FF, 130), CBrushObj::setHsv(0, 255 - 331 + 255, 255))
        << "past white the saturation gives way";
}

// ---- pattern pictures ----

class PatternPictures : public base_testing::EngineBase {
protected:
    struct Picture {
        CFennikImage* image = nullptr;
        ~Picture() { delete image; }
    };
    static uint8_t* Bytes(const CFennikImage* image) { return reinterpret_cast<uint8_t*>(image->m_pRaster); }
};

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

TEST_F(PatternPictures, PicturesHoldTheEntryAndAreRecognisedAsItsFirstEqual)
{
    // Equal entries name the first of them; only the first 48 entries are recognised.
    auto firstEqual = [](int entry) {
        for (int other = 1; other <= entry; ++other) {
            if (std::equal(g_bPatterns[other - 1], g_bPatterns[other - 1] + 8, g_bPatterns[entry - 1])) {
                return other - 1 < 48 ? other - 1 : -1;
            }
        }
        return -1;
    };
    EXPECT_EQ(firstEqual(24), 0);
    EXPECT_EQ(firstEqual(25), 5);
    EXPECT_EQ(firstEqual(9), 3);
    EXPECT_EQ(firstEqual(48), 47);
    EXPECT_EQ(firstEqual(49), -1);
    for (int index = 0; index < 59; ++index) {
        SCOPED_TRACE(index);
        Picture picture{CBrushObj::getPatternData(index)};
        ASSERT_NE(picture.image, nullptr);
        EXPECT_EQ(picture.image->GetType(), 2) << "a decoded bitmap";
        const uint8_t* bytes = Bytes(picture.image);
        EXPECT_EQ(Le32(bytes), 40u);
        EXPECT_EQ(Le32(bytes + 4), 8u);
        EXPECT_EQ(Le32(bytes + 8), 8u);
        EXPECT_EQ(bytes[12] | bytes[13] << 8, 1);
        EXPECT_EQ(bytes[14] | bytes[15] << 8, 1);
        for (int at = 16; at < 40; ++at) {
            ASSERT_EQ(bytes[at], 0) << "header byte " << at;
        }
        const uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
        EXPECT_TRUE(std::equal(palette, palette + 8, bytes + 40));
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(bytes[48 + 4 * row], PublishedRow(index + 1, row));
            EXPECT_EQ(bytes[49 + 4 * row] | bytes[50 + 4 * row] | bytes[51 + 4 * row], 0);
        }
        EXPECT_EQ(CBrushObj::ComparePattern(picture.image), firstEqual(index + 1));
    }
    EXPECT_EQ(CBrushObj::getPatternData(-1), nullptr);
    EXPECT_EQ(CBrushObj::getPatternData(59), nullptr);
}

TEST_F(PatternPictures, PackedPicturesAreReadLastRowFirst)
{
    for (int index : {0, 11, 33, 47, 48}) {
        SCOPED_TRACE(index);
        Picture picture{CBrushObj::getPatternData(0)};
        uint8_t* bytes = Bytes(picture.image);
        for (int row = 0; row < 8; ++row) {
            bytes[48 + 7 - row] = g_bPatterns[index][row];
        }
        EXPECT_EQ(CBrushObj::ComparePattern_DOCX(picture.image), index < 48 ? index : -1);
    }
}

TEST_F(PatternPictures, OtherPicturesAreNoPattern)
{
    EXPECT_EQ(CBrushObj::ComparePattern(nullptr), -1);
    EXPECT_EQ(CBrushObj::ComparePattern_DOCX(nullptr), -1);
    CFennikImage empty;
    EXPECT_EQ(CBrushObj::ComparePattern(&empty), -1);
    // A picture of another shape carries no rows where a pattern's are: nothing is read there.
    struct Change {
        int at;
        uint8_t value;
    } changes[] = {{0, 12}, {4, 16}, {8, 4}, {14, 8}};
    for (const Change& change : changes) {
        Picture picture{CBrushObj::getPatternData(10)};
        Bytes(picture.image)[change.at] = change.value;
        EXPECT_EQ(CBrushObj::ComparePattern(picture.image), -1) << change.at;
        EXPECT_EQ(CBrushObj::ComparePattern_DOCX(picture.image), -1) << change.at;
    }
    // The encoded bytes as read stand in for a picture without a decoded bitmap; fewer bytes
    // than the rows need are no pattern.
    for (uint32_t length : {80u, 79u, 56u, 8u}) {
        Picture raw{new CFennikImage};
        Picture decoded{CBrushObj::getPatternData(12)};
        BArray<uint8_t> bytes;
        ASSERT_EQ(bytes.resize(length), 1);
        std::copy(Bytes(decoded.image), Bytes(decoded.image) + length, bytes.at(0));
        ASSERT_EQ(raw.image->SetImage(bytes), 1);
        EXPECT_EQ(CBrushObj::ComparePattern(raw.image), length == 80 ? 12 : -1) << length;
    }
    Picture noise{CBrushObj::getPatternData(3)};
    Bytes(noise.image)[48 + 12] = 0x5A;
    EXPECT_EQ(CBrushObj::ComparePattern(noise.image), -1) << "no entry has these rows";
}

TEST_F(PatternPictures, PillowReadsThePictureAsTheTableDrawsIt)
{
    base_testing::ScratchFolder folder;
    std::ostringstream program;
    program << "from PIL import Image\nbad = 0\n";
    for (int index : {0, 11, 29, 45, 53}) {
        Picture picture{CBrushObj::getPatternData(index)};
        const char fileHeader[14] = {'B', 'M', 94, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
        const std::string path = folder.Write(
            "pattern" + std::to_string(index) + ".bmp",
            std::string(fileHeader, 14) + std::string(reinterpret_cast<const char*>(Bytes(picture.image)), 80));
        // Rows are stored bottom up, so the table's first row is the picture's last.
        program << "im = Image.open('" << path << "').convert('L')\n";
        for (int row = 0; row < 8; ++row) {
            for (int x = 0; x < 8; ++x) {
                const int white = (g_bPatterns[index][row] >> (7 - x) & 1) == 0 ? 255 : 0;
                program << "bad += im.getpixel((" << x << ", " << 7 - row << ")) != " << white << "\n";
            }
        }
        program << "bad += im.size != (8, 8)\n";
    }
    program << "print('bad', bad)\n";
    EXPECT_EQ(RunPython(program.str()), "bad 0\n");
}

TEST_F(PatternPictures, ARefusedPictureIsNullAndLeavesNothing)
{
    CFennikImage* image = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { image = CBrushObj::getPatternData(7); };
    sweep.check = [&] { EXPECT_EQ(image, nullptr); };
    sweep.release = [&] {
        delete image;
        image = nullptr;
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1);
}

// ---- prepared outlines ----

CPointDataUnit Outline(uint8_t kind, std::initializer_list<BPoint> points)
{
    CPointDataUnit unit;
    unit.m_nKind = kind;
    for (const BPoint& p : points) {
        unit.addPoint(p.x, p.y);
    }
    return unit;
}

TEST_F(Fills, PreparedOutlinesFillByTheirKind)
{
    TqKdwBrush brush(kRedInk);
    dc->setBrush(&brush);
    struct Case {
        CPointDataUnit unit;
        DcCall::Kind call;
        std::vector<int32_t> values;
    } cases[] = {
        {Outline(8, {{10, 20}, {60, 50}}), DcCall::kFillEllipse, {10, 20, 60, 50}},
        {Outline(12, {{10, 20}, {60, 50}, {8, 6}}), DcCall::kFillRoundRect, {10, 20, 60, 50, 8, 6}},
        {Outline(6, {{10, 20}, {60, 20}, {30, 50}}), DcCall::kFillPolygon, {}},
    };
    for (Case& c : cases) {
        dc->calls.clear();
        CBrushObj::drawPointDataUnit(dc.get(), c.unit);
        ASSERT_EQ(dc->calls.size(), 1u);
        EXPECT_EQ(dc->calls[0].kind, c.call);
        if (c.call == DcCall::kFillPolygon) {
            EXPECT_EQ(dc->calls[0].points.size(), 3u);
        } else {
            EXPECT_EQ(dc->calls[0].values, c.values);
        }
    }
    // Too few points for the kind: nothing is read past them.
    for (CPointDataUnit unit : {Outline(8, {{10, 20}}), Outline(12, {{10, 20}, {60, 50}}), Outline(3, {})}) {
        dc->calls.clear();
        CBrushObj::drawPointDataUnit(dc.get(), unit);
        EXPECT_TRUE(dc->calls.empty()) << "kind " << int{unit.m_nKind};
    }
    dc->curBrush = nullptr;
}

TEST_F(Fills, OutlineEffectsChooseTheColour)
{
    const uint32_t fore = 0x4080C0;
    struct Case {
        Brush brush;
        int effect;
        uint32_t colour;  // 0: nothing drawn
    } cases[] = {
        {Brush(1, fore), 0, fore},
        {Brush(1, fore), 1, fore},
        {Brush(2, fore, 0, 4), 0, 0},
        {Brush(3, fore, 0, -1, 2), 1, 0},
        {Brush(1, fore), 2, 0},
        {Brush(1, fore), 3, CBrushObj::light(fore, 113)},
        {Brush(2, fore, 0, 4), 4, CBrushObj::light(fore, 130)},
        {Brush(1, fore), 5, CBrushObj::light(fore, 87)},
        {Brush(1, fore), 6, CBrushObj::light(fore, 60)},
        {Brush(1, fore), 7, 0},
        {Brush(1, kBlackInk), 0, 0},
        {Brush(1, kBlackInk), 3, 0},
        {Brush(0, fore), 3, 0},
        {Brush(1, kNone), 3, 0},
    };
    TqKdwBrush before;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.brush.m_nFillType << " effect " << c.effect);
        dc->calls.clear();
        dc->curBrush = &before;
        CPointDataUnit unit = Outline(8, {{10, 20}, {60, 50}});
        c.brush.FillDrawUnitByEffect(dc.get(), unit, c.effect);
        ASSERT_EQ(dc->calls.size(), c.colour != 0 ? 1u : 0u);
        if (c.colour != 0) {
            EXPECT_EQ(dc->calls[0].brushColour, c.colour);
        }
        EXPECT_EQ(dc->curBrush, &before);
    }
    dc->curBrush = nullptr;
}

TEST_F(Fills, MaskedOutlinesLetOnlyOneSideThrough)
{
    const BRect rect(100, 50, 200, 150);
    for (bool useFill : {false, true}) {
        SCOPED_TRACE(useFill);
        Clear();
        uint32_t fill = kRedInk;
        uint32_t mask = kBlueInk;
        CPointDataUnit unit = Outline(8, {{120, 70}, {180, 130}});
        CBrushObj::MaskDrawUnit(dc.get(), rect, unit, fill, mask, useFill);
        // Inside the outline, at its centre; outside it, in the rectangle's corner.
        EXPECT_EQ(canvas.at(150, 100), Stored(useFill ? kWhiteInk : kRedInk));
        EXPECT_EQ(canvas.at(102, 52), Stored(useFill ? kBlueInk : kWhiteInk));
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), Ink(rect.left, rect.top, rect.right - 1, rect.bottom - 1))
            << "nothing beyond the rectangle";
    }
}

TEST_F(Fills, AMaskBitmapRefusedReportsOutOfMemoryAndDrawsNothing)
{
    uint32_t fill = kRedInk;
    uint32_t mask = kBlueInk;
    CPointDataUnit unit = Outline(8, {{120, 70}, {180, 130}});
    const long before = rt::HeapPoolBlocksInUse();
    rt::RefuseHeapPoolRequest(1);
    CBrushObj::MaskDrawUnit(dc.get(), BRect(100, 50, 200, 150), unit, fill, mask, false);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(g_FennikThreadAtom.loadState, 4100);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 32);
    EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), 0);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    g_FennikThreadAtom = FennikThreadAtom{};
    // A rectangle without area shows nothing and is no shortage.
    for (const BRect& empty : {BRect(100, 50, 100, 150), BRect(100, 50, 200, 50), BRect(200, 150, 100, 50)}) {
        CBrushObj::MaskDrawUnit(dc.get(), empty, unit, fill, mask, false);
        EXPECT_EQ(g_FennikThreadAtom.loadState, FennikThreadAtom{}.loadState);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, FennikThreadAtom{}.errorCode);
    }
    EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), 0);
}

TEST_F(Fills, RefusedCopiesLeaveTheFigureUndrawnAndNothingBehind)
{
    const BPoint triangle[] = {{20, 20}, {80, 20}, {50, 70}};
    CPointDataUnit unit = Outline(6, {{20, 20}, {80, 20}, {50, 70}});
    uint32_t fill = kRedInk;
    uint32_t mask = kBlueInk;
    TqKdwBrush* brush = dc->curBrush;
    TqPen* pen = dc->curPen;
    // Refused requests answered with null, then unwound by the engine's escape.
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { Clear(); };
    sweep.operation = [&] {
        Brush(1, kRedInk).fillPolygon(dc.get(), triangle, 3);
        Brush(1, kRedInk).fillCurve(dc.get(), triangle, 3);
        CBrushObj::drawPointDataUnit(dc.get(), unit);
        CBrushObj::MaskDrawUnit(dc.get(), BRect(0, 0, 30, 30), unit, fill, mask, false);
        // Pattern brushes ask for their pixels.
        Brush(2, kRedInk, kBlueInk, 5).fillRect(dc.get(), BRect(0, 0, 30, 30), 0);
        Brush(2, kRedInk, kBlueInk, 12).fillEllipse(dc.get(), BRect(0, 0, 30, 30));
    };
    sweep.check = [&] {
        EXPECT_EQ(dc->curBrush, brush);
        EXPECT_EQ(dc->curPen, pen);
    };
    EXPECT_GE(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

}  // namespace
}  // namespace wordproc_testing
