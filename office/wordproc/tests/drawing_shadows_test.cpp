// Shadows of drawing objects (directions, the offsets imported shadow values give, the
// shadow fills at their offsets), the preset-shape fills and the rounded square, and the
// path primitives with their table, solid and through the dashed-path walker.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "fills_fixture.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/dash_line.h"
#include "wordproc/drawing/path_primitives.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"

namespace wordproc_testing {
namespace {

constexpr uint32_t kShadowGrey = 0xC0C0C0;

// ---- shadow data ----

TEST(ShadowData, DirectionsOffsetsAndDefaults)
{
    CShadowObj shadow;
    EXPECT_EQ(shadow.m_nForeColor, kShadowGrey);
    EXPECT_EQ(shadow.m_nBackColor, 0xFFFFFFu);
    EXPECT_EQ(shadow.m_nOpacity, 255);
    EXPECT_EQ(shadow.m_nShadowType, 255);
    const int32_t m = 113;  // 2 mm
    struct Case {
        int direction;
        BPoint offset;
    } cases[] = {{1, {m, m}}, {2, {-m, m}}, {3, {m, -m}}, {4, {-m, -m}}};
    for (const Case& c : cases) {
        shadow.setShadowDirection(c.direction);
        EXPECT_EQ(shadow.m_ptOffset.x, c.offset.x) << c.direction;
        EXPECT_EQ(shadow.m_ptOffset.y, c.offset.y) << c.direction;
        EXPECT_EQ(CShadowObj::getDirection(&shadow.m_ptOffset), c.direction);
    }
    for (int other : {0, 5, -1}) {
        shadow.setShadowDirection(other);
        EXPECT_EQ(shadow.m_ptOffset.x, -m) << "direction " << other << " leaves the offset";
        EXPECT_EQ(shadow.m_ptOffset.y, -m);
    }
    struct Offset {
        BPoint offset;
        int direction;
    } offsets[] = {{{5, 5}, 1},  {{5, -5}, 3}, {{-5, 5}, 2}, {{0, 5}, 4}, {{-5, -5}, 4},
                   {{0, -5}, 4}, {{5, 0}, 4},  {{-5, 0}, 4}, {{0, 0}, 0}};
    for (const Offset& o : offsets) {
        EXPECT_EQ(CShadowObj::getDirection(&o.offset), o.direction) << o.offset.x << ", " << o.offset.y;
    }
    EXPECT_EQ(CShadowObj::getDirection(nullptr), 0);
    struct Default {
        int direction;
        int32_t x, y;
    } defaults[] = {{1, 100, 100}, {2, -100, 100}, {3, 100, -100}, {4, -100, -100}, {0, 0, 0}, {7, 0, 0}};
    for (const Default& d : defaults) {
        const BPoint p = CShadowObj::getShadowDefaultOffset(d.direction);
        EXPECT_EQ(p.x, d.x) << d.direction;
        EXPECT_EQ(p.y, d.y) << d.direction;
    }
    shadow.m_ptOffset = BPoint(120, -40);
    EXPECT_EQ(shadow.getShadowRect(BRect(10, 20, 30, 40)), BRect(130, -20, 150, 0));
}

class ShadowCopies : public base_testing::EngineBase {};

TEST_F(ShadowCopies, CopiesTakeBrushAndOffset)
{
    CShadowObj source;
    source.m_ptOffset = BPoint(-60, 80);
    source.setForeColor(0x123456);
    source.m_nShadowType = 2;
    source.m_nOffsetX = -7;
    source.m_nScale[3] = 11;
    source.m_nPerspective[1] = 12;
    source.m_nFurther[2] = 13;
    std::unique_ptr<CShadowObj> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isEqual(source));
    EXPECT_EQ(clone->m_ptOffset.x, -60);
    EXPECT_EQ(clone->m_nForeColor, 0x123456u);
    // A clone is the same shadow, type and imported values too; setData takes fill and offset.
    EXPECT_EQ(clone->m_nShadowType, 2);
    EXPECT_EQ(clone->m_nOffsetX, -7);
    EXPECT_EQ(clone->m_nScale[3], 11);
    EXPECT_EQ(clone->m_nPerspective[1], 12);
    EXPECT_EQ(clone->m_nFurther[2], 13);
    CShadowObj other;
    other.setData(source);
    EXPECT_TRUE(other.isEqual(source));
    other.m_ptOffset = BPoint(-60, 81);
    EXPECT_FALSE(other.isEqual(source)) << "another offset";
    other.setData(source);
    other.m_nForeColor = 0;
    EXPECT_FALSE(other.isEqual(source)) << "another brush";
    CShadowObj zero;
    source.m_ptOffset = BPoint(0, 0);
    zero.m_ptOffset = BPoint(9, 9);
    zero.setData(source);
    EXPECT_EQ(zero.m_ptOffset.x, 0);
    EXPECT_EQ(zero.m_ptOffset.y, 0);

    ExpectRefusedCloneIsNull(source);
}

TEST(ShadowData, ImportedShadowValuesGiveTheOffset)
{
    struct Values {
        uint8_t type;
        int32_t x, y, secondX, secondY;
        int32_t scale2, scale4, perspective2;
        BPoint before;
        BPoint after;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, {1, 1}, {120, 120}, "no offsets at all become 44, 44"},
        {0, -5, -5, 0, 0, 0, 0, 0, {0, 0}, {-120, -120}, "both negative"},
        {0, 5, -5, 0, 0, 0, 0, 0, {0, 0}, {120, -120}, "right and up"},
        {0, -5, 5, 0, 0, 0, 0, 0, {0, 0}, {-120, 120}, "left and down"},
        {0, 0, 0, 3, 0, 0, 0, 0, {0, 0}, {120, 120}, "a second offset keeps the zeros: anything else"},
        {0, 0, -5, 0, 0, 0, 0, 0, {0, 0}, {120, 120}, "x 0: anything else"},
        {1, 5, 5, 0, 0, 0, 0, 0, {3, 3}, {-120, -120}, "double"},
        {2, 0, 0, 0, 0, -1, -1, 0, {9, 9}, {-120, -120}, "a set offset with both scales negative"},
        {2, 0, 0, 0, 0, 1, -1, 0, {9, 9}, {9, 9}, "a set offset otherwise stays"},
        {2, 0, 0, 0, 0, 1, 1, 0, {0, 9}, {-120, 120}, "row 1"},
        {2, 0, 0, 0, 0, -1, 1, 0, {0, 0}, {120, -120}, "row 2"},
        {2, 0, 0, 0, 0, 1, -1, 0, {0, 0}, {-120, 120}, "row 3"},
        {2, 0, 0, 0, 0, -1, -1, 0, {0, 0}, {120, 120}, "row 4"},
        {2, 0, 0, 0, 0, 0, -1, 0, {0, 0}, {120, 120}, "row 5"},
        {2, 0, 0, 0, 0, 1, 0, -1, {0, 0}, {-120, 120}, "row 6"},
        {2, 0, 0, 0, 0, 1, -1, -1, {0, 0}, {-120, 120}, "row 7"},
        {2, 0, 0, 0, 0, -1, 0, -1, {0, 0}, {120, 120}, "row 8"},
        {2, 0, 0, 0, 0, -1, -1, -1, {0, 0}, {120, 120}, "row 9"},
        {2, 0, 0, 0, 0, 0, 1, -1, {0, 7}, {0, 0}, "row 10"},
        {2, 0, 0, 0, 0, 0, 0, 0, {0, 7}, {0, 7}, "no row: unchanged"},
        {2, 0, 0, 0, 0, 1, 1, 1, {0, 7}, {0, 7}, "a positive perspective: unchanged"},
        {5, 5, 5, 0, 0, 0, 0, 0, {0, 0}, {120, 120}, "emboss right and down"},
        {5, -5, -5, 0, 0, 0, 0, 0, {0, 0}, {-120, -120}, "engrave"},
        {5, 5, -5, 0, 0, 0, 0, 0, {4, 4}, {4, 4}, "mixed: unchanged"},
        {3, 5, 5, 0, 0, 0, 0, 0, {4, 4}, {4, 4}, "other types leave it"},
        {255, 5, 5, 0, 0, 0, 0, 0, {4, 4}, {4, 4}, "none"},
    };
    for (const Values& c : cases) {
        SCOPED_TRACE(c.why);
        CShadowObj shadow;
        shadow.m_nShadowType = c.type;
        shadow.m_nOffsetX = c.x;
        shadow.m_nOffsetY = c.y;
        shadow.m_nSecondOffsetX = c.secondX;
        shadow.m_nSecondOffsetY = c.secondY;
        shadow.m_nScale[1] = c.scale2 * 1000;
        shadow.m_nScale[3] = c.scale4 * 1000;
        shadow.m_nPerspective[1] = c.perspective2 * 1000;
        shadow.m_ptOffset = c.before;
        shadow.setShadowKind();
        EXPECT_EQ(shadow.m_ptOffset.x, c.after.x);
        EXPECT_EQ(shadow.m_ptOffset.y, c.after.y);
    }
    CShadowObj zeros;
    zeros.m_nShadowType = 0;
    zeros.m_nOffsetX = zeros.m_nOffsetY = 0;
    zeros.setShadowKind();
    EXPECT_EQ(zeros.m_nOffsetX, 44);
    EXPECT_EQ(zeros.m_nOffsetY, 44);
}

// ---- shadows drawn at their offsets ----

// One twip a pixel: 1440 dots an inch at 100 %.
class Shadows : public FillsCanvas {
protected:
    void SetUp() override
    {
        FillsCanvas::SetUp();
        unit.xResolution = unit.yResolution = 1440;
        unit.zoom = 100;
        shadow.m_ptOffset = BPoint(120, 120);
        shadow.m_nFillType = 1;
    }
    CDrawUnit unit;
    CShadowObj shadow;
};

TEST_F(Shadows, ARectangleShadowIsTheRectangleMovedByTheOffsetInGrey)
{
    struct Case {
        BPoint offset;
        BRect drawn;  // inclusive
    } cases[] = {
        {{120, 120}, BRect(140, 130, 218, 188)},
        {{-15, 40}, BRect(5, 50, 83, 108)},
        {{0, 0}, BRect(20, 10, 98, 68)},
    };
    for (const Case& c : cases) {
        Clear();
        shadow.m_ptOffset = c.offset;
        shadow.shadowRect(dc.get(), BRect(20, 10, 100, 70), unit);
        const int inside =
            CountColour(canvas, Stored(kShadowGrey), c.drawn.left, c.drawn.top, c.drawn.right, c.drawn.bottom);
        EXPECT_EQ(inside, 79 * 59) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), inside) << "nothing else";
    }
}

TEST_F(Shadows, FigureShadowsFillTheMovedFigure)
{
    const BRect object(20, 10, 100, 70);
    const BRect moved(140, 130, 220, 190);
    auto figures = {
        +[](const CShadowObj& s, TqDC* target, const BRect& r, CDrawUnit& u) { s.shadowEllipse(target, r, u); },
        +[](const CShadowObj& s, TqDC* target, const BRect& r, CDrawUnit& u) { s.shadowRoundRect(target, r, 20, u); },
        +[](const CShadowObj& s, TqDC* target, const BRect& r, CDrawUnit& u) { s.shadowPie(target, r, 0, 90, u); },
        +[](const CShadowObj& s, TqDC* target, const BRect& r, CDrawUnit& u) { s.shadowArc(target, r, 2, u); },
    };
    int n = 0;
    for (auto figure : figures) {
        SCOPED_TRACE(n++);
        Clear();
        figure(shadow, dc.get(), object, unit);
        const int inside = Ink(moved.left, moved.top, moved.right - 1, moved.bottom - 1);
        EXPECT_GT(inside, 200);
        EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), inside);
    }
    Clear();
    CShadowObj none;
    none.m_ptOffset = BPoint(120, 120);
    none.m_nFillType = 0;
    none.shadowRect(dc.get(), object, unit);
    none.shadowEllipse(dc.get(), object, unit);
    EXPECT_EQ(Ink(0, 0, kWidth - 1, kHeight - 1), 0) << "a shadow without fill draws nothing";
}

// Two pixels a twip across, one down: each figure's shadow is the brush's own fill of the
// figure at the moved rectangle, pixel for pixel.
TEST_F(Shadows, FigureShadowsAreTheFillsOfTheMovedFigure)
{
    unit.xResolution = 2880;
    shadow.m_ptOffset = BPoint(40, 60);
    const BRect object(10, 10, 60, 70);
    const BRect device(100, 70, 200, 130);  // (50, 70, 100, 130) in twips, x doubled
    struct Figure {
        const char* what;
        std::function<void(const BRect&)> shadowed;
        std::function<void(const BRect&)> filled;
    } figures[] = {
        {"rectangle", [&](const BRect& r) { shadow.shadowRect(dc.get(), r, unit); },
         [&](const BRect& r) { shadow.fillRect(dc.get(), r, 0); }},
        {"ellipse", [&](const BRect& r) { shadow.shadowEllipse(dc.get(), r, unit); },
         [&](const BRect& r) { shadow.fillEllipse(dc.get(), r); }},
        {"rounded", [&](const BRect& r) { shadow.shadowRoundRect(dc.get(), r, 40, unit); },
         [&](const BRect& r) { shadow.fillRoundRect(dc.get(), r, 40); }},
        {"pie", [&](const BRect& r) { shadow.shadowPie(dc.get(), r, 20, 150, unit); },
         [&](const BRect& r) { shadow.fillPie(dc.get(), r, 20, 150); }},
        {"arc 0", [&](const BRect& r) { shadow.shadowArc(dc.get(), r, 0, unit); },
         [&](const BRect& r) { shadow.fillArc(dc.get(), r, 0); }},
        {"arc 3", [&](const BRect& r) { shadow.shadowArc(dc.get(), r, 3, unit); },
         [&](const BRect& r) { shadow.fillArc(dc.get(), r, 3); }},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.what);
        Clear();
        f.filled(device);
        Bitmap want(MakeDeviceDIB(kWidth, kHeight, 16));
        BitBltDDB(want.dib, 0, 0, canvas.dib, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        ASSERT_GT(Ink(0, 0, kWidth - 1, kHeight - 1), 500);
        Clear();
        f.shadowed(object);
        int differ = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                differ += canvas.at(x, y) != want.at(x, y);
            }
        }
        EXPECT_EQ(differ, 0);
    }
    // Points move by the offset in each direction's own pixels.
    dc->drawing = false;
    dc->calls.clear();
    BPoint points[] = {{20, 40}, {80, 40}, {50, 90}};
    shadow.shadowPolygon(dc.get(), points, 3, unit);
    const auto calls = dc->of(DcCall::kFillPolygon);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].points[0].x, 20 + 80);
    EXPECT_EQ(calls[0].points[0].y, 40 + 60);
}

TEST_F(Shadows, PointShadowsShiftACopyByTheOffsetInPixels)
{
    unit.xResolution = unit.yResolution = 2880;  // two pixels a twip
    shadow.m_ptOffset = BPoint(10, -5);
    BPoint points[] = {{20, 40}, {80, 40}, {50, 90}};
    dc->drawing = false;
    shadow.shadowPolygon(dc.get(), points, 3, unit);
    auto calls = dc->of(DcCall::kFillPolygon);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].points.size(), 3u);
    EXPECT_EQ(calls[0].points[0].x, 40);
    EXPECT_EQ(calls[0].points[0].y, 30);
    EXPECT_EQ(calls[0].points[2].x, 70);
    EXPECT_EQ(calls[0].points[2].y, 80);
    EXPECT_EQ(calls[0].brushColour, kShadowGrey);
    EXPECT_EQ(points[0].x, 20) << "the caller's points stay";
    for (bool closed : {false, true}) {
        dc->calls.clear();
        shadow.shadowCurve(dc.get(), points, 3, unit, closed);
        calls = dc->of(DcCall::kPolygon);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].points.size(), closed ? 4u : 3u);
        EXPECT_EQ(calls[0].points.back().x, closed ? 40 : 70) << "a closed curve repeats its first point";
    }
    dc->calls.clear();
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { dc->calls.clear(); };
    sweep.operation = [&] { shadow.shadowPolygon(dc.get(), points, 3, unit); };
    sweep.check = [&] { EXPECT_TRUE(dc->calls.empty()) << "a refused copy leaves the shadow undrawn"; };
    EXPECT_EQ(base_testing::SweepAllocationFailures(sweep), 1);
}

// ---- preset shapes ----

struct ShapeDeleter {
    void operator()(CShape* shape) const { delete shape; }
};
using ShapePtr = std::unique_ptr<CShape, ShapeDeleter>;

TEST_F(Shadows, TemplateFillsFillTheRectangleOnlyForTransparentShapes)
{
    for (int shade : {0, 7}) {
        SCOPED_TRACE(shade);
        ShapePtr shape(CShape::createShape(1, BRect(0, 0, 100, 60), false, false));
        ASSERT_NE(shape, nullptr);
        shape->reset();
        ASSERT_NE(shape->makePolygon(3, 0, static_cast<unsigned char>(shade)), nullptr);
        ASSERT_NE(shape->makePolygon(3, 0, 2), nullptr);
        CBrushObj brush;
        brush.setForeColor(kRedInk);
        const BRect rect(20, 10, 120, 70);
        for (int which = 0; which < 3; ++which) {
            Clear();
            if (which == 0) {
                brush.fillTemplate(dc.get(), rect, shape.get(), unit);
            } else if (which == 1) {
                brush.fillTemplate2(dc.get(), rect, shape.get(), unit, 0);
            } else {
                brush.fillTemplate3(dc.get(), rect, shape.get(), unit, 0);
            }
            const auto fills = dc->of(DcCall::kFillRect);
            const bool whole = shade == 7 && which != 1;
            ASSERT_EQ(fills.size(), whole ? 1u : 0u) << "template " << which;
            if (whole) {
                EXPECT_EQ(fills[0].values, (std::vector<int32_t>{20, 10, 119, 69}));
                EXPECT_EQ(fills[0].brushColour, kRedInk);
            }
        }
    }
    CBrushObj brush;
    brush.setForeColor(kRedInk);
    brush.fillTemplate2(dc.get(), BRect(0, 0, 10, 10), nullptr, unit, 0);
    brush.fillTemplate(dc.get(), BRect(0, 0, 10, 10), nullptr, unit);
    brush.PatternTemplate(dc.get(), BRect(0, 0, 10, 10), nullptr, unit);
}

// Lists of shade 2 are never filled; the effect reaches the shape's own unit fill, which
// paints its shadow colour for a non-zero effect.
TEST_F(Shadows, ShapeFillsSkipUnfilledListsAndPassTheEffectOn)
{
    auto shapeWith = [](int type, std::initializer_list<unsigned char> shades) {
        ShapePtr shape(CShape::createShape(type, BRect(0, 0, 100, 60), false, false));
        if (shape != nullptr) {
            shape->reset();
            for (unsigned char shade : shades) {
                CShapeInfo* info = shape->makePolygon(3, 0, shade);
                if (info != nullptr) {
                    info->units[0] = CShapeUnit{0, 0, CShapeUnit::kPolygon};
                    info->units[1] = CShapeUnit{1000, 0, CShapeUnit::kData};
                    info->units[2] = CShapeUnit{0, 1000, CShapeUnit::kData};
                }
            }
        }
        return shape;
    };
    const BRect rect(20, 10, 120, 70);
    CBrushObj brush;
    brush.setForeColor(kRedInk);
    auto callsOf = [&](CShape* shape) {
        dc->calls.clear();
        brush.fillTemplate2(dc.get(), rect, shape, unit, 0);
        return dc->calls.size();
    };
    ShapePtr one = shapeWith(1, {0});
    ShapePtr withUnfilled = shapeWith(1, {0, 2});
    ShapePtr two = shapeWith(1, {0, 0});
    ASSERT_TRUE(one != nullptr && withUnfilled != nullptr && two != nullptr);
    const size_t single = callsOf(one.get());
    ASSERT_GT(single, 0u);
    EXPECT_EQ(callsOf(withUnfilled.get()), single) << "a list of shade 2 is not filled";
    EXPECT_GT(callsOf(two.get()), single);

    for (int type : {1, 23}) {
        SCOPED_TRACE(type);
        ShapePtr shape = shapeWith(type, {0});
        ASSERT_NE(shape, nullptr);
        shape->m_Brush.setForeColor(kRedInk);
        shape->m_pShadow = new CShadowObj;
        shape->m_pShadow->m_nFillType = 1;
        for (int effect : {0, 1}) {
            dc->calls.clear();
            shadow.shadowTemplate(dc.get(), rect, unit, shape.get(), effect);
            bool own = false;
            bool grey = false;
            for (const DcCall& call : dc->calls) {
                if (call.kind != DcCall::kFillRect) {
                    own = own || call.brushColour == kRedInk;
                    grey = grey || call.brushColour == kShadowGrey;
                }
            }
            EXPECT_EQ(own, effect == 0) << effect;
            EXPECT_EQ(grey, effect != 0) << effect;
        }
    }
    dc->clearFigureClipBox();
}

TEST_F(Shadows, ShapeShadowsMoveTheFigureBoxAndPutItBack)
{
    const BRect rect(20, 10, 120, 70);
    for (int type : {1, 23, 57}) {
        SCOPED_TRACE(type);
        ShapePtr shape(CShape::createShape(type, BRect(0, 0, 100, 60), false, false));
        ASSERT_NE(shape, nullptr);
        shape->reset();
        ASSERT_NE(shape->makePolygon(3, 0, 7), nullptr);
        for (bool box : {false, true}) {
            Clear();
            if (box) {
                dc->setFigureClipBox(1, 2, 3, 4);
            } else {
                dc->clearFigureClipBox();
            }
            shadow.shadowTemplate(dc.get(), rect, unit, shape.get(), 0);
            const auto fills = dc->of(DcCall::kFillRect);
            // Only the presets with a hole fill the whole moved rectangle under a clear list.
            const bool whole = type == 23 || type == 57;
            ASSERT_EQ(fills.size(), whole ? 1u : 0u);
            if (whole) {
                EXPECT_EQ(fills[0].values, (std::vector<int32_t>{140, 130, 239, 189}));
                EXPECT_EQ(fills[0].brushColour, kShadowGrey);
            }
            ASSERT_EQ(dc->figureClipBox != nullptr, box);
            if (box) {
                EXPECT_EQ(dc->figureClipBox->left, 1);
                EXPECT_EQ(dc->figureClipBox->bottom, 4);
            }
        }
    }
    dc->clearFigureClipBox();
}

TEST_F(Shadows, RoundedSquarePenFollowsTheLineKind)
{
    ShapePtr shape(CShape::createShape(1, BRect(0, 0, 100, 60), false, false));
    ASSERT_NE(shape, nullptr);
    shape->m_Pen.m_nColor = 0x224466;
    const int32_t styles[] = {255, 1, 2, 255, 4, 5, 255, 255, 255, 9, 255, 255};
    for (int kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        shape->m_Pen.m_nLineKind = static_cast<uint8_t>(kind);
        TqPen before;
        dc->curPen = &before;
        TqKdwPen pen;
        TqPen* previous = CBrushObj::Arc2PenSet(dc.get(), shape.get(), pen);
        if (kind == 0) {
            EXPECT_EQ(previous, nullptr);
            EXPECT_EQ(dc->curPen, &before) << "no pen for line kind 0";
            continue;
        }
        EXPECT_EQ(previous, &before);
        EXPECT_EQ(dc->curPen, &pen);
        EXPECT_EQ(pen.style, styles[kind]);
        EXPECT_EQ(pen.width, 1);
        EXPECT_EQ(pen.getColor(), 0x224466u);
        ASSERT_NE(dc->curBrush, nullptr);
        EXPECT_EQ(dc->curBrush->kind, kTqBrushNone);
    }
    dc->curPen = nullptr;
    dc->curBrush = nullptr;
}

TEST_F(Shadows, RoundedSquareIsFilledAndFramedInsideTheRectangle)
{
    ShapePtr shape(CShape::createShape(1, BRect(0, 0, 100, 60), false, false));
    ASSERT_NE(shape, nullptr);
    shape->m_Pen.m_nLineKind = 1;
    shape->m_Pen.m_nColor = kBlackInk;
    CBrushObj brush;
    brush.setForeColor(kRedInk);
    const BRect rect(40, 30, 240, 230);
    TqKdwBrush* beforeBrush = dc->curBrush;
    TqPen* beforePen = dc->curPen;
    brush.Arc2Point(dc.get(), shape.get(), rect);
    EXPECT_EQ(dc->curBrush, beforeBrush);
    EXPECT_EQ(dc->curPen, beforePen);
    const auto fills = dc->of(DcCall::kFillPolygon);
    const auto frames = dc->of(DcCall::kFramePolygon);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(fills[0].points.size(), frames[0].points.size());
    EXPECT_GT(frames[0].points.size(), 8u);
    EXPECT_EQ(frames[0].penStyle, 1);
    // The corner radius is a fifth of the side: the points keep off the rectangle's corners.
    for (const tagBPoint& p : frames[0].points) {
        EXPECT_TRUE(p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom)
            << p.x << ", " << p.y;
        const double cornerX = std::min(p.x - rect.left, rect.right - p.x);
        const double cornerY = std::min(p.y - rect.top, rect.bottom - p.y);
        EXPECT_GT(cornerX + cornerY, 10) << p.x << ", " << p.y;
    }
    EXPECT_EQ(canvas.at(140, 130), Stored(kRedInk)) << "filled in the middle";
    EXPECT_EQ(canvas.at(41, 31), Stored(0xFFFFFF)) << "rounded at the corner";
    // Every third point of four quarter arcs of radius 113 twips on a side of 566, scaled
    // to 200 pixels: the corners top left, top right, bottom right, bottom left in turn, each
    // point on its corner's circle and on the outer side of its centre.
    BPointArray quarter;
    ASSERT_NE(quarter.makeArc2(0, 0, 226, 226, 180 * 16, -90 * 16), 0);
    const size_t perCorner = (quarter.count() + 2) / 3;
    ASSERT_EQ(frames[0].points.size(), 4 * perCorner);
    const double radius = 113.0 * 200 / 566;
    struct Corner {
        double cx, cy;
        int sx, sy;
    } corners[] = {{40 + radius, 30 + radius, -1, -1},
                   {240 - radius, 30 + radius, 1, -1},
                   {240 - radius, 230 - radius, 1, 1},
                   {40 + radius, 230 - radius, -1, 1}};
    for (size_t i = 0; i < frames[0].points.size(); ++i) {
        const Corner& c = corners[i / perCorner];
        const tagBPoint& p = frames[0].points[i];
        EXPECT_NEAR(std::hypot(p.x - c.cx, p.y - c.cy), radius, 1.5) << i;
        EXPECT_GE(c.sx * (p.x - c.cx), -1.5) << i;
        EXPECT_GE(c.sy * (p.y - c.cy), -1.5) << i;
    }
}

TEST_F(Shadows, RefusedRequestsLeaveNothingBehindAndTheSlotsAsTheyWere)
{
    ShapePtr shape(CShape::createShape(1, BRect(0, 0, 100, 60), false, false));
    ASSERT_NE(shape, nullptr);
    shape->m_Pen.m_nLineKind = 1;
    CBrushObj brush;
    brush.setForeColor(kRedInk);
    BPoint points[] = {{20, 40}, {80, 40}, {50, 90}};
    TqKdwBrush* beforeBrush = dc->curBrush;
    TqPen* beforePen = dc->curPen;
    // Refused requests answered with null, then unwound by the engine's escape.
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { Clear(); };
    sweep.operation = [&] {
        brush.Arc2Point(dc.get(), shape.get(), BRect(40, 30, 240, 230));
        shadow.shadowCurve(dc.get(), points, 3, unit, true);
        FennikPloygon(dc.get(), points, 3);
    };
    sweep.check = [&] {
        EXPECT_EQ(dc->curBrush, beforeBrush);
        EXPECT_EQ(dc->curPen, beforePen);
    };
    EXPECT_GE(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

// ---- path primitives ----

// The table's move and line entries swapped for recorders, put back at the end.
class Primitives : public FillsCanvas {
protected:
    struct Step {
        bool move;
        int32_t x, y;
    };
    void SetUp() override
    {
        FillsCanvas::SetUp();
        steps().clear();
        savedMove = g_lpfnMoveToEx;
        savedLine = g_lpfnLineTo;
        savedSolid = g_DashLine.m_bSolid;
        savedDirection = SetArcDirection(0);
    }
    void TearDown() override
    {
        g_lpfnMoveToEx = savedMove;
        g_lpfnLineTo = savedLine;
        g_DashLine.m_bSolid = savedSolid;
        SetArcDirection(savedDirection);
        FillsCanvas::TearDown();
    }
    static std::vector<Step>& steps()
    {
        static std::vector<Step> recorded;
        return recorded;
    }
    static void Record()
    {
        g_lpfnMoveToEx = [](TqDC*, int32_t x, int32_t y) {
            steps().push_back({true, x, y});
            return 1;
        };
        g_lpfnLineTo = [](TqDC*, int32_t x, int32_t y) {
            steps().push_back({false, x, y});
            return 1;
        };
    }
    FennikMoveToExProc savedMove = nullptr;
    FennikLineToProc savedLine = nullptr;
    uint8_t savedSolid = 1;
    int savedDirection = 0;
};

TEST_F(Primitives, TableHoldsThePrimitives)
{
    EXPECT_EQ(g_lpfnArc, GetArcProc());
    EXPECT_EQ(g_lpfnArc, &FennikArc);
    EXPECT_EQ(g_lpfnArcTo, GetArcToProc());
    EXPECT_EQ(g_lpfnArcTo, &FennikArcTo);
    EXPECT_EQ(g_lpfnEllipse, GetEllipseProc());
    EXPECT_EQ(g_lpfnEllipse, &FennikEllipse);
    EXPECT_EQ(g_lpfnRoundRect, GetRoundRectProc());
    EXPECT_EQ(g_lpfnRoundRect, &FennikRoundRect);
    EXPECT_EQ(g_lpfnPie, GetPieProc());
    EXPECT_EQ(g_lpfnPie, &FennikPie);
    EXPECT_EQ(g_lpfnMoveToEx, GetMoveToExProc());
    EXPECT_EQ(g_lpfnMoveToEx, &FennikMoveToEx);
    EXPECT_EQ(g_lpfnLineTo, GetLineToProc());
    EXPECT_EQ(g_lpfnLineTo, &FennikLineTo);
    EXPECT_EQ(g_lpfnPolygon, GetPolygonProc());
    EXPECT_EQ(g_lpfnPolygon, &FennikPloygon);
    EXPECT_EQ(g_lpfnPolyline, GetPolylineProc());
    EXPECT_EQ(g_lpfnPolyline, &FennikPloyline);
    EXPECT_EQ(g_lpfnPolyBezierTo, GetPolyBezierToProc());
    EXPECT_EQ(g_lpfnPolyBezierTo, &FennikPloyBezierTo);
    EXPECT_EQ(g_lpfnRectangle, GetRectangleProc());
    EXPECT_EQ(g_lpfnRectangle, &FennikRectangle);
    EXPECT_EQ(SetArcDirection(1), 0);
    EXPECT_EQ(g_bClockWize, 1);
    EXPECT_EQ(SetArcDirection(7), 1);
    EXPECT_EQ(g_bClockWize, 1);
    EXPECT_EQ(SetArcDirection(0), 1);
}

TEST_F(Primitives, SolidFiguresGoStraightToTheContext)
{
    g_DashLine.m_bSolid = 1;
    BPoint points[] = {{10, 10}, {50, 20}, {30, 60}, {5, 40}};
    EXPECT_EQ(FennikMoveToEx(dc.get(), 3, 4), 1);
    EXPECT_EQ(FennikLineTo(dc.get(), 30, 40), 1);
    EXPECT_EQ(FennikRectangle(dc.get(), 10, 20, 60, 80), 1);
    EXPECT_EQ(FennikPloyline(dc.get(), points, 4), 1);
    EXPECT_EQ(FennikPloygon(dc.get(), points, 4), 1);
    EXPECT_EQ(FennikPloyBezierTo(dc.get(), points, 3), 1);
    const DcCall::Kind kinds[] = {DcCall::kMoveTo,   DcCall::kLineTo,       DcCall::kRectangle,
                                  DcCall::kPolyline, DcCall::kFramePolygon, DcCall::kBezierTo};
    std::vector<DcCall::Kind> seen;
    for (const DcCall& call : dc->calls) {
        if (seen.empty() || seen.back() != call.kind) {
            seen.push_back(call.kind);
        }
    }
    for (DcCall::Kind kind : kinds) {
        EXPECT_FALSE(dc->of(kind).empty()) << kind;
    }
    EXPECT_EQ(dc->of(DcCall::kMoveTo)[0].values, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(dc->of(DcCall::kRectangle)[0].values, (std::vector<int32_t>{10, 20, 60, 80}));
    EXPECT_EQ(dc->of(DcCall::kFramePolygon)[0].points.size(), 4u);
    EXPECT_EQ(dc->of(DcCall::kBezierTo)[0].points.size(), 3u);
    dc->calls.clear();
    EXPECT_EQ(FennikPloyBezierTo(dc.get(), points, 2), 1);
    EXPECT_EQ(FennikPloyline(dc.get(), nullptr, 3), 1);
    EXPECT_EQ(FennikPloygon(dc.get(), points, 0), 1);
    EXPECT_TRUE(dc->calls.empty()) << "too few points draw nothing";
}

TEST_F(Primitives, DashedFiguresWalkThroughTheTable)
{
    g_DashLine.m_bSolid = 0;
    Record();
    BPoint points[] = {{10, 10}, {50, 20}, {30, 60}};
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::vector<Step> want;
    } cases[] = {
        {"rectangle",
         [&] { FennikRectangle(dc.get(), 10, 20, 60, 80); },
         {{true, 10, 20}, {false, 59, 20}, {false, 59, 79}, {false, 10, 79}, {false, 10, 20}}},
        {"polyline", [&] { FennikPloyline(dc.get(), points, 3); }, {{true, 9, 9}, {false, 49, 19}, {false, 29, 59}}},
        {"polygon",
         [&] { FennikPloygon(dc.get(), points, 3); },
         {{true, 9, 9}, {false, 49, 19}, {false, 29, 59}, {false, 9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps().clear();
        c.draw();
        ASSERT_EQ(steps().size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(steps()[i].move, c.want[i].move) << i;
            EXPECT_EQ(steps()[i].x, c.want[i].x) << i;
            EXPECT_EQ(steps()[i].y, c.want[i].y) << i;
        }
    }
    EXPECT_TRUE(dc->of(DcCall::kRectangle).empty());
    EXPECT_TRUE(dc->of(DcCall::kPolyline).empty());
    // The walker itself takes moves and lines when the table is its own.
    g_lpfnMoveToEx = savedMove;
    g_lpfnLineTo = savedLine;
    g_DashLine.SetPattern(dc.get(), 0, 2, 4);
    g_DashLine.m_bSolid = 0;
    dc->calls.clear();
    FennikMoveToEx(dc.get(), 5, 6);
    EXPECT_EQ(g_DashLine.m_pos.x, 5);
    EXPECT_EQ(g_DashLine.m_pos.y, 6);
    FennikLineTo(dc.get(), 45, 6);
    EXPECT_EQ(g_DashLine.m_pos.x, 45);
    EXPECT_GT(dc->of(DcCall::kLineTo).size(), 2u) << "dots, not one line straight through the context";
    // A curve needs two control points and its end: two points are not read past.
    BPoint two[] = {{1, 1}, {9, 9}};
    EXPECT_EQ(FennikPloyBezierTo(dc.get(), two, 2), 1);
    EXPECT_EQ(g_DashLine.m_pos.x, 45);
    g_DashLine.SetPattern(dc.get(), 0, 1, 1);
    g_DashLine.m_pDC = nullptr;
}

// The point of the arc at an angle, from the rule the primitives draw with.
BPoint ArcPoint(int32_t l, int32_t t, int32_t r, int32_t b, double degrees)
{
    const int32_t rx = (r - l) / 2;
    const int32_t ry = (b - t) / 2;
    const double a = degrees * 6.283185 / 360;
    return {static_cast<int32_t>(l + rx + rx * std::cos(a) + 0.5),
            static_cast<int32_t>(t + ry - ry * std::sin(a) + 0.5)};
}

TEST_F(Primitives, ArcsSweepTheWayTheDirectionSays)
{
    g_DashLine.m_bSolid = 0;
    Record();
    struct Case {
        int clockwise;
        double from, to;
        double sweep;  // the degrees the path covers, signed
    } cases[] = {
        {0, 0, 90, 90}, {1, 0, 90, -270}, {0, 90, 0, 270}, {1, 90, 0, -90}, {0, 45, 45, 360}, {1, 45, 45, -360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clockwise << ": " << c.from << " to " << c.to);
        SetArcDirection(c.clockwise);
        steps().clear();
        FennikArcCore(dc.get(), 0, 0, 200, 100, c.from, c.to, false);
        ASSERT_GE(steps().size(), 4u);
        const BPoint start = ArcPoint(0, 0, 200, 100, c.from);
        const BPoint end = ArcPoint(0, 0, 200, 100, c.from + c.sweep);
        EXPECT_TRUE(steps().front().move);
        EXPECT_EQ(steps().front().x, start.x);
        EXPECT_EQ(steps().front().y, start.y);
        EXPECT_FALSE(steps()[1].move) << "a line joins the start point";
        EXPECT_TRUE(steps().back().move) << "the pen moves to the last point";
        EXPECT_EQ(steps().back().x, end.x);
        EXPECT_EQ(steps().back().y, end.y);
        // Half-way round the sweep the path passes the point of that angle.
        const BPoint middle = ArcPoint(0, 0, 200, 100, c.from + c.sweep / 2);
        double nearest = 1e9;
        for (const Step& s : steps()) {
            nearest = std::min(nearest, std::hypot(s.x - middle.x, s.y - middle.y));
        }
        EXPECT_LE(nearest, 3.5);
        for (size_t i = 2; i + 1 < steps().size(); ++i) {
            EXPECT_FALSE(steps()[i].x == steps()[i - 1].x && steps()[i].y == steps()[i - 1].y) << "a repeated point";
        }
    }
    SetArcDirection(0);
    steps().clear();
    FennikArcTo(dc.get(), 0, 0, 200, 100, 0, 90);
    ASSERT_FALSE(steps().empty());
    for (const Step& s : steps()) {
        EXPECT_FALSE(s.move) << "a continued path never moves";
    }
    EXPECT_EQ(steps().front().x, 200) << "a line joins the path to the arc's start";
    EXPECT_EQ(steps().front().y, 50);
    steps().clear();
    FennikEllipse(dc.get(), 0, 0, 200, 100);
    EXPECT_EQ(steps().back().x, steps().front().x);
    EXPECT_EQ(steps().back().y, steps().front().y);
    int32_t top = 100;
    int32_t bottom = 0;
    for (const Step& s : steps()) {
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
    }
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 100);
    // Odd sizes: the radii are integer halves, so the far side stays one short.
    steps().clear();
    FennikEllipse(dc.get(), 0, 0, 201, 101);
    int32_t right = 0;
    bottom = 0;
    for (const Step& s : steps()) {
        right = std::max(right, s.x);
        bottom = std::max(bottom, s.y);
    }
    EXPECT_EQ(right, 200);
    EXPECT_EQ(bottom, 100);
}

TEST_F(Primitives, PiesArcsAndRoundRectanglesCloseWhereTheyShould)
{
    g_DashLine.m_bSolid = 0;
    Record();
    steps().clear();
    EXPECT_EQ(FennikPie(dc.get(), 0, 0, 200, 100, 200, 50, 100, 0), 1);
    ASSERT_GE(steps().size(), 4u);
    EXPECT_TRUE(steps().front().move);
    EXPECT_EQ(steps().front().x, 100);
    EXPECT_EQ(steps().front().y, 50);
    EXPECT_EQ(steps()[1].x, 200) << "the arc starts at the first point's angle";
    EXPECT_EQ(steps().back().x, 100);
    EXPECT_EQ(steps().back().y, 50);
    steps().clear();
    FennikPie(dc.get(), 0, 0, 201, 101, 201, 50, 100, 0);
    EXPECT_EQ(steps().front().x, 100) << "the centre by integer halves";
    EXPECT_EQ(steps().front().y, 50);
    steps().clear();
    // The second point up and to the left of the first: the quarter from 0 to 90 degrees.
    EXPECT_EQ(FennikArc(dc.get(), 0, 0, 200, 100, 200, 50, 100, 0), 1);
    EXPECT_EQ(steps().front().x, 200);
    EXPECT_EQ(steps().front().y, 50);
    EXPECT_EQ(steps().back().x, 100);
    EXPECT_EQ(steps().back().y, 0);
    const size_t arcSteps = steps().size();
    steps().clear();
    FennikArcW2K(dc.get(), 0, 0, 200, 100, 200, 50, 100, 0);
    EXPECT_EQ(steps().size(), arcSteps);
    steps().clear();
    FennikArcToW2K(dc.get(), 0, 0, 200, 100, 0, 90);
    EXPECT_FALSE(steps().front().move);
    steps().clear();
    EXPECT_EQ(FennikRoundRect(dc.get(), 10, 20, 110, 80, 30, 20), 1);
    EXPECT_TRUE(steps().front().move);
    EXPECT_EQ(steps().front().x, 25);
    EXPECT_EQ(steps().front().y, 20);
    EXPECT_EQ(steps().back().x, 25);
    EXPECT_EQ(steps().back().y, 20);
    // Two straight runs of 70 and two of 40, and four quarters of an ellipse of radii 15 and
    // 10 (a perimeter of 79.3; whole-pixel steps add a little): no corner loops round.
    double length = 0;
    for (size_t i = 1; i < steps().size(); ++i) {
        length += std::hypot(steps()[i].x - steps()[i - 1].x, steps()[i].y - steps()[i - 1].y);
    }
    EXPECT_GT(length, 220 + 79.3);
    EXPECT_LT(length, 220 + 79.3 + 20);
    for (size_t i = 1; i < steps().size(); ++i) {
        EXPECT_FALSE(steps()[i].move) << "one continued outline";
        EXPECT_TRUE(steps()[i].x >= 10 && steps()[i].x <= 110 && steps()[i].y >= 20 && steps()[i].y <= 80)
            << steps()[i].x << ", " << steps()[i].y;
    }
}

}  // namespace
}  // namespace wordproc_testing
