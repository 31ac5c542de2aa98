// The drawing objects' geometry (angles, quadrants, pie and polygon points, outlines), how
// they flip, mirror, reshape and resize, their copies and attributes under a short heap,
// the frames that own them, and the HTML element kept as an object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"

namespace wordproc_testing {
namespace {

class DrawingObjects : public base_testing::EngineBase {};

struct Freed {
    void operator()(void* p) const { TqFree(p); }
};

TEST_F(DrawingObjects, DirectionsAndQuadrants)
{
    const BPoint o(100, 100);
    const struct {
        BPoint to;
        double degrees;
        int quadrant;  // of an arc dragged from o
    } rows[] = {
        {{200, 100}, 0, 3},
        {{0, 100}, 180, 3},
        {{100, 0}, 90, 3},
        {{100, 200}, 270, 3},
        {{200, 0}, 45, 3},
        {{0, 0}, 135, 2},
        {{0, 200}, 225, 1},
        {{200, 200}, 315, 0},
        {{100, 100}, 180, 3},
        // pi is taken as 3.14159 in the conversion to degrees.
        {{273, 0}, std::atan2(100.0, 173.0) * 180 / 3.14159, 3},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(CDrawObj::calcAngle(o, r.to), r.degrees, 1e-3) << r.to.x << "," << r.to.y;
        EXPECT_NEAR(CDrawObj::calcRadian(o, r.to), r.degrees * CDrawObj::kPi / 180, 1e-4);
        EXPECT_EQ(CDrawArc::calcDirection(o, r.to), r.quadrant) << r.to.x << "," << r.to.y;
    }
}

TEST_F(DrawingObjects, ArcEndsDegreesFlipsAndMirrors)
{
    const BRect r(10, 20, 110, 220);
    const struct {
        int quadrant;
        BPoint start, end;
        float from, to;
        int flipped, mirrored;
        bool msFlip, msMirror;
    } rows[] = {
        {0, {110, 220}, {10, 20}, 0, 90, 3, 1, false, false},
        {1, {110, 20}, {10, 220}, 90, 180, 2, 0, false, true},
        {2, {10, 20}, {110, 220}, 180, 270, 1, 3, true, true},
        {3, {10, 220}, {110, 20}, 270, 360, 0, 2, true, false},
    };
    for (const auto& row : rows) {
        BPoint s(0, 0), e(0, 0);
        CDrawArc::GetArcPoint(s, e, row.quadrant, r);
        EXPECT_EQ(s, row.start) << row.quadrant;
        EXPECT_EQ(e, row.end) << row.quadrant;
        float a = -1, b = -1;
        CDrawArc::getDegree(row.quadrant, a, b);
        EXPECT_EQ(a, row.from);
        EXPECT_EQ(b, row.to);
        // The two end points' relative position picks the same pair.
        a = b = -1;
        CDrawArc::getDegree(s.x, s.y, e.x, e.y, a, b);
        EXPECT_EQ(a, row.from) << row.quadrant;
        EXPECT_EQ(b, row.to) << row.quadrant;
        CDrawArc arc;
        arc.m_nQuadrant = row.quadrant;
        EXPECT_EQ(arc.isMsTypeFlip(), row.msFlip);
        EXPECT_EQ(arc.isMsTypeMirror(), row.msMirror);
        arc.flip(0);
        EXPECT_EQ(arc.m_nQuadrant, row.flipped);
        arc.flip(0);
        EXPECT_EQ(arc.m_nQuadrant, row.quadrant) << "flipped twice";
        arc.mirror(0);
        EXPECT_EQ(arc.m_nQuadrant, row.mirrored);
        arc.mirror(0);
        EXPECT_EQ(arc.m_nQuadrant, row.quadrant) << "mirrored twice";
    }
    float a = 7, b = 8;
    CDrawArc::getDegree(4, a, b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8) << "an unknown quadrant leaves both";
    CDrawArc odd;
    odd.m_nQuadrant = 7;
    odd.flip(0);
    odd.mirror(0);
    EXPECT_EQ(odd.m_nQuadrant, 7);
    odd.m_Brush.m_nForeColor = 0x123456;
    odd.setAttr();
    EXPECT_EQ(odd.m_Brush.m_nForeColor, CDrawObj::kNoColour) << "an arc the editor makes is never filled";
}

TEST_F(DrawingObjects, PieAnglesPointsAndSections)
{
    const BRect r(0, 0, 2000, 1000);
    const struct {
        double angle;
        BPoint point;
        int inclusive, exclusive;
    } rows[] = {
        {0, {2000, 500}, 0, 3},    {90, {1000, 0}, 1, 0},      {180, {0, 500}, 2, 1},
        {270, {1000, 1000}, 3, 2}, {360, {2000, 500}, 0, 3},   {45, {1707, 147}, 0, 0},
        {200, {60, 672}, 2, 2},    {-10, {1984, 587}, -1, -1}, {361, {1999, 492}, -1, -1},
    };
    for (const auto& row : rows) {
        BPoint p = CDrawPie::getPoint(r, row.angle);
        EXPECT_NEAR(p.x, row.point.x, 1) << row.angle;
        EXPECT_NEAR(p.y, row.point.y, 1) << row.angle;
        EXPECT_EQ(CDrawPie::getSection(row.angle, 1), row.inclusive) << row.angle;
        EXPECT_EQ(CDrawPie::getSection(row.angle, 0), row.exclusive) << row.angle;
        EXPECT_EQ(CDrawPie::isRightAngle(row.angle),
                  row.angle == 0 || row.angle == 90 || row.angle == 180 || row.angle == 270 || row.angle == 360);
    }
    const BPoint corners[] = {{2000, 0}, {0, 0}, {0, 1000}, {2000, 1000}, {0, 0}};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(CDrawPie::getSectionPt(r, s), corners[s]) << s;
    }

    CDrawPie pie;
    const BRect square = pie.setAngleGetBoundary(BPoint(1300, 1000), BPoint(1000, 700), BPoint(1000, 1000));
    EXPECT_EQ(square, BRect(700, 700, 1300, 1300));
    EXPECT_DOUBLE_EQ(pie.m_dStartAngle, 0);
    EXPECT_DOUBLE_EQ(pie.m_dEndAngle, 90);

    int count = -1;
    std::unique_ptr<BPoint, Freed> points(pie.getClassPoints(BRect(100, 100, 1100, 1100), &count));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points.get()[0], BPoint(1000, 500));
    EXPECT_EQ(points.get()[1], BPoint(500, 500));
    EXPECT_EQ(points.get()[2], BPoint(500, 0));
}

TEST_F(DrawingObjects, PieFlipsMirrorsAndReshapes)
{
    const struct {
        double start, end, flippedStart, flippedEnd, mirroredStart, mirroredEnd;
    } rows[] = {
        {30, 120, 240, 330, 60, 150},
        {0, 90, 270, 360, 90, 180},
        {300, 60, 300, 60, 120, 240},
        {10.7, 20.2, 339.8, 349.3, 159, 169},
    };
    for (const auto& r : rows) {
        CDrawPie pie;
        pie.m_dStartAngle = r.start;
        pie.m_dEndAngle = r.end;
        pie.flip(0);
        EXPECT_DOUBLE_EQ(pie.m_dStartAngle, r.flippedStart) << r.start;
        EXPECT_DOUBLE_EQ(pie.m_dEndAngle, r.flippedEnd) << r.start;
        pie.m_dStartAngle = r.start;
        pie.m_dEndAngle = r.end;
        pie.mirror(0);
        EXPECT_DOUBLE_EQ(pie.m_dStartAngle, r.mirroredStart) << r.start;
        EXPECT_DOUBLE_EQ(pie.m_dEndAngle, r.mirroredEnd) << r.start;
    }

    CFrame frame;
    frame.m_rcFrame = BRect(0, 0, 2000, 2000);
    // 450 less the compass bearing from the centre, truncated: with pi as 3.14159 a bearing
    // of exactly 90 degrees comes out a hair above, so 3 o'clock gives 359, not 0.
    const struct {
        int handle;
        BPoint at;
        double start, end;
    } drags[] = {
        {0, {2000, 1000}, 359, 200}, {0, {1000, 0}, 90, 200},    {0, {0, 1000}, 180, 200}, {0, {1000, 2000}, 269, 200},
        {2, {2000, 0}, 100, 44},     {2, {1000, 1000}, 100, 90}, {1, {0, 0}, 100, 200},    {3, {0, 0}, 100, 200},
    };
    for (const auto& d : drags) {
        CDrawPie pie;
        pie.m_dStartAngle = d.handle == 0 ? 5 : 100;
        pie.m_dEndAngle = 200;
        pie.doReshape(&frame, d.at, d.handle);
        EXPECT_DOUBLE_EQ(pie.m_dStartAngle, d.handle == 0 ? d.start : 100) << d.handle << " " << d.at.x;
        EXPECT_DOUBLE_EQ(pie.m_dEndAngle, d.end) << d.handle << " " << d.at.x;
    }
}

TEST_F(DrawingObjects, PolygonPointsScaleOntoTheFrame)
{
    const BPoint stored[] = {{0, 0}, {100, 50}, {200, 0}};
    const struct {
        BRect rect;
        uint8_t closed;
        int count;
        BPoint expected[4];
    } rows[] = {
        {{1000, 1000, 1400, 1100}, 1, 3, {{1000, 1000}, {1200, 1100}, {1400, 1000}, {1000, 1000}}},
        {{1000, 1000, 1400, 1100}, 0, 3, {{1000, 1000}, {1200, 1100}, {1400, 1000}, {1400, 1000}}},
        {{0, 0, 3, 3}, 0, 3, {{0, 0}, {2, 3}, {3, 0}, {3, 0}}},  // 1.5 rounds to 2
    };
    for (const auto& r : rows) {
        CDrawPoly poly;
        ASSERT_EQ(poly.setPoints(stored, r.count), 1);
        poly.m_bClosed = r.closed;
        std::unique_ptr<BPoint, Freed> points(poly.getDrawablePoints(r.rect));
        ASSERT_NE(points, nullptr);
        for (int i = 0; i <= r.count; ++i) {
            EXPECT_EQ(points.get()[i], r.expected[i]) << "point " << i;
        }
    }
    // A box of no height puts every point on the rectangle's top edge.
    const BPoint flat[] = {{0, 7}, {50, 7}, {90, 7}};
    CDrawPoly line;
    ASSERT_EQ(line.setPoints(flat, 3), 1);
    std::unique_ptr<BPoint, Freed> points(line.getDrawablePoints(BRect(10, 20, 100, 80)));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points.get()[1], BPoint(60, 20));
    CDrawPoly empty;
    EXPECT_EQ(empty.getDrawablePoints(BRect(0, 0, 10, 10)), nullptr);
    int untouched = 42;
    EXPECT_EQ(empty.getClassPoints(BRect(), &untouched), nullptr);
    EXPECT_EQ(untouched, 42);
    CDrawEllipse base;
    EXPECT_EQ(base.getClassPoints(BRect(), &untouched), nullptr);
    EXPECT_EQ(untouched, 42) << "the base leaves the count untouched";
}

TEST_F(DrawingObjects, PolygonFlipsMirrorsAndReshapesItsFrame)
{
    const BPoint stored[] = {{0, 0}, {100, 50}, {200, 10}};
    CDrawPoly poly;
    ASSERT_EQ(poly.setPoints(stored, 3), 1);
    poly.flip(50);
    EXPECT_EQ(poly.m_pPoints[1], BPoint(100, 0));
    EXPECT_EQ(poly.m_pPoints[2], BPoint(200, 40));
    poly.mirror(200);
    EXPECT_EQ(poly.m_pPoints[0], BPoint(200, 50));
    EXPECT_EQ(poly.m_pPoints[2], BPoint(0, 40));

    ASSERT_EQ(poly.setPoints(stored, 3), 1);
    CFrame frame;
    frame.m_rcFrame = BRect(1000, 2000, 1200, 2050);
    // Point 0 dragged up and left of the frame: the points shift, the frame grows there.
    poly.doReshape(&frame, BPoint(900, 1900), 0);
    EXPECT_EQ(poly.m_pPoints[0], BPoint(0, 0));
    EXPECT_EQ(poly.m_pPoints[1], BPoint(200, 150));
    EXPECT_EQ(poly.m_pPoints[2], BPoint(300, 110));
    EXPECT_EQ(frame.m_rcFrame, BRect(900, 1900, 1200, 2050));
    // An index at or past the count changes nothing.
    poly.doReshape(&frame, BPoint(0, 0), 3);
    poly.doReshape(&frame, BPoint(0, 0), -1);
    EXPECT_EQ(frame.m_rcFrame, BRect(900, 1900, 1200, 2050));
    int count = 0;
    std::unique_ptr<BPoint, Freed> copy(poly.getClassPoints(BRect(), &count));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(copy.get()[2], BPoint(300, 110));

    poly.m_Brush.m_nForeColor = 0x112233;
    poly.m_bClosed = 1;
    poly.setAttr();
    EXPECT_EQ(poly.m_Brush.m_nForeColor, 0x112233U) << "a closed polygon keeps its fill";
    poly.m_bClosed = 0;
    poly.setAttr();
    EXPECT_EQ(poly.m_Brush.m_nForeColor, CDrawObj::kNoColour);
}

TEST_F(DrawingObjects, CurveControlPoints)
{
    BPoint out[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    CDrawPoly::makeControlPoints(BPoint(0, 0), BPoint(300, 300), BPoint(600, 0), out, 1);
    // P = C + (B - C) 2/3 = (400, 200), Q = (200, 200): out[1] = B - (P - Q)/2 = (200, 300).
    EXPECT_EQ(out[1], BPoint(200, 300));
    EXPECT_EQ(out[2], BPoint(400, 300));
    EXPECT_EQ(out[0], BPoint(100, 150));
    BPoint keep[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    CDrawPoly::makeControlPoints(BPoint(0, 0), BPoint(300, 300), BPoint(600, 0), keep, 0);
    EXPECT_EQ(keep[0], BPoint(-1, -1)) << "the first control point only on the first call";
    // A first control point with a coordinate of exactly 0 takes out[1]'s.
    CDrawPoly::makeControlPoints(BPoint(-300, 0), BPoint(300, 300), BPoint(-300, 600), out, 1);
    EXPECT_EQ(out[1], BPoint(300, 200));
    EXPECT_EQ(out[0], BPoint(300, 100)) << "x came out 0";
    BPoint mid(0, 0);
    EXPECT_EQ(CDrawPoly::makeControlPoints(0, 0, 1000, 2000, &mid), BPoint(500, 1000));
    EXPECT_EQ(mid, BPoint(500, 1000));
    EXPECT_EQ(CDrawPoly::makeControlPoints(7, 7, 7, 7, nullptr), BPoint(7, 7)) << "equal points: no division by 0";
}

TEST_F(DrawingObjects, LinesKeepTheirDirectionWhenResized)
{
    const struct {
        BPoint start, end;
        BRect to;
        BPoint newStart, newEnd;
        const char* why;
    } rows[] = {
        {{0, 1000}, {1000, 0}, {0, 0, 500, 3000}, {0, 3000}, {500, 0}, "bottom-left to top-right, taller"},
        {{0, 0}, {1000, 1000}, {0, 0, 2000, 400}, {0, 0}, {2000, 400}, "down to the right"},
        {{1000, 0}, {0, 1000}, {0, 0, 300, 300}, {300, 0}, {0, 300}, "down to the left"},
        {{0, 500}, {1000, 500}, {0, 0, 1500, 0}, {0, 500}, {1500, 500}, "zero height keeps both y"},
        {{300, 0}, {300, 900}, {0, 0, 0, 1200}, {300, 0}, {300, 1200}, "zero width keeps both x"},
        {{0, 500}, {1000, 500}, {0, 0, 1500, 800}, {0, 0}, {1500, 800}, "level: the start takes the top"},
        {{300, 900}, {300, 0}, {0, 0, 400, 1200}, {0, 1200}, {400, 0}, "upright: the start takes the left"},
    };
    for (const auto& r : rows) {
        CDrawLine line;
        line.setCoordinate(r.start, r.end);
        line.Resize(r.to);
        EXPECT_EQ(line.m_ptStart, r.newStart) << r.why;
        EXPECT_EQ(line.m_ptEnd, r.newEnd) << r.why;
    }
    CDrawLine line;
    line.setCoordinate(BPoint(1, 2), BPoint(3, 4));
    line.reverseVertical();
    EXPECT_EQ(line.m_ptStart, BPoint(1, 4));
    line.reverseHorizontal();
    EXPECT_EQ(line.m_ptStart, BPoint(3, 4));
    EXPECT_EQ(line.m_ptEnd, BPoint(1, 2));
}

TEST_F(DrawingObjects, LineStylesAndThinCompoundLines)
{
    CDrawLine line;
    line.m_Pen.m_nLineKind = 4;
    line.m_Pen.m_nLineStyle = 3;
    line.temporaryChangeLineStyle(1);
    EXPECT_EQ(line.m_Pen.m_nLineStyle, 1);
    line.temporaryChangeLineStyle(0);
    EXPECT_EQ(line.m_Pen.m_nLineKind, 4);
    EXPECT_EQ(line.m_Pen.m_nLineStyle, 3);

    line.m_Pen.m_bUnzoomed = 1;
    const struct {
        uint8_t style;
        int32_t width;
        bool tooSmall;
    } rows[] = {{2, 2, true}, {2, 3, false}, {3, 3, true},  {4, 4, false},
                {5, 5, true}, {5, 6, false}, {1, 0, false}, {6, 0, false}};
    for (const auto& r : rows) {
        line.m_Pen.m_nLineStyle = r.style;
        line.m_Pen.m_nWidth = r.width;
        EXPECT_EQ(line.isTooSmallLineWidth(), r.tooSmall) << int(r.style) << " " << r.width;
    }
}

TEST_F(DrawingObjects, RoundedRectangleOutline)
{
    BPointArray square = CDrawRoundRect::getPathRoundRect(100, 200, 1000, 500, 0, 50);
    ASSERT_EQ(square.count(), 5U);
    EXPECT_EQ(square.point(0), BPoint(100, 200));
    EXPECT_EQ(square.point(2), BPoint(1100, 700));
    for (int32_t round : {1, 50, 99, 500}) {
        BPointArray path = CDrawRoundRect::getPathRoundRect(0, 0, 1001, 501, round, round);
        ASSERT_GT(path.count(), 8U);
        const int32_t a = 1000 * std::min(round, 99) / 200, b = 500 * std::min(round, 99) / 200;
        const BRect box = path.boundingRect();
        EXPECT_NEAR(box.left, 0, 1) << round;
        EXPECT_NEAR(box.top, 0, 1) << round;
        EXPECT_NEAR(box.right, 1000, 1) << round;
        EXPECT_NEAR(box.bottom, 500, 1) << round;
        // Every point lies on the box's edges or on a corner ellipse of a x b.
        for (uint32_t i = 0; i < path.count(); ++i) {
            const BPoint p = path.point(i);
            const bool onEdge = p.x <= 1 || p.x >= 999 || p.y <= 1 || p.y >= 499;
            const double cx = p.x < 500 ? a / 2.0 : 1000 - a / 2.0, cy = p.y < 250 ? b / 2.0 : 500 - b / 2.0;
            const double e = std::hypot((p.x - cx) / (a / 2.0 + 1), (p.y - cy) / (b / 2.0 + 1));
            EXPECT_TRUE(onEdge || e <= 1.02) << round << ": point " << i << " (" << p.x << ", " << p.y << ")";
        }
    }
    // A rounding above 99 is used as 99.
    const BPointArray at99 = CDrawRoundRect::getPathRoundRect(0, 0, 1001, 501, 99, 40);
    for (int32_t round : {100, 150}) {
        const BPointArray above = CDrawRoundRect::getPathRoundRect(0, 0, 1001, 501, round, 40);
        ASSERT_EQ(above.count(), at99.count()) << round;
        for (uint32_t i = 0; i < at99.count(); ++i) {
            EXPECT_EQ(above.point(i), at99.point(i)) << round << ": point " << i;
        }
    }
}

TEST_F(DrawingObjects, BoundsGrowByTheLineAndTheStartArrow)
{
    CDrawRoundRect box;
    box.m_Pen.m_nWidth = 40;
    BRect r(100, 100, 200, 200);
    box.m_Pen.m_nColor = CDrawObj::kNoColour;
    box.getBoundRect(r);
    EXPECT_EQ(r, BRect(100, 100, 200, 200)) << "no line, no growth";
    box.m_Pen.m_nColor = 0;
    box.getBoundRect(r);
    EXPECT_EQ(r, BRect(60, 60, 240, 240));
    ASSERT_EQ(box.m_Pen.setStartArrowType(2), 1);
    ASSERT_NE(box.m_Pen.m_pArrow, nullptr);
    const int32_t arrow = box.m_Pen.m_pArrow->getStartArrowSizeWidth();
    r = BRect(100, 100, 200, 200);
    box.getBoundRect(r);
    EXPECT_EQ(r, BRect(60 - arrow, 60 - arrow, 240 + arrow, 240 + arrow));

    const BPoint points[] = {{5, -3}, {-7, 9}, {2, 2}};
    EXPECT_EQ(CDrawObj::calcBoundary(points, 3), BRect(-7, -3, 5, 9));
    const BRect none = CDrawObj::calcBoundary(points, 0);
    EXPECT_EQ(none.left, INT32_MAX);
    EXPECT_EQ(none.right, INT32_MIN);
}

// A fully set attribute record, shadow included, to copy from.
void SetEverything(CGrapAtt& att)
{
    att.m_Brush.m_nFillType = 2;
    att.m_Brush.m_nPattern = 7;
    att.m_Brush.m_nForeColor = 0x123456;
    att.m_Brush.m_nBackColor = 0x654321;
    att.m_Pen.m_nWidth = 77;
    att.m_Pen.m_nColor = 0x00FF00;
    att.m_Pen.m_nLineKind = 4;
    att.m_Pen.m_nLineStyle = 2;
    att.m_Pen.setArrowType(3, 3);
    att.getShadow()->m_nShadowType = 0;
    att.getShadow()->m_ptOffset = BPoint(120, -120);
    att.m_bFlip1 = 1;
    att.m_bFlip2 = 1;
    att.m_nRotation = -45;
    att.m_nFillMarker = 3;
    att.m_nLineMarker = 4;
    att.m_nFurther = 99;
}

void ExpectEverything(CGrapAtt& att, const std::string& what)
{
    EXPECT_EQ(att.m_Brush.m_nFillType, 2) << what;
    EXPECT_EQ(att.m_Brush.m_nPattern, 7) << what;
    EXPECT_EQ(att.m_Brush.m_nForeColor, 0x123456U) << what;
    EXPECT_EQ(att.m_Brush.m_nBackColor, 0x654321U) << what;
    EXPECT_EQ(att.m_Pen.m_nWidth, 77) << what;
    EXPECT_EQ(att.m_Pen.m_nColor, 0x00FF00U) << what;
    EXPECT_EQ(att.m_Pen.m_nLineKind, 4) << what;
    EXPECT_EQ(att.m_Pen.getStartArrowType(), 3) << what;
    EXPECT_EQ(att.m_Pen.getEndArrowType(), 3) << what;
    ASSERT_NE(att.m_pShadow, nullptr) << what;
    EXPECT_TRUE(att.hasShadow()) << what;
    EXPECT_EQ(att.m_pShadow->m_ptOffset, BPoint(120, -120)) << what;
    EXPECT_EQ(att.m_bFlip1, 1) << what;
    EXPECT_EQ(att.m_bFlip2, 1) << what;
    EXPECT_EQ(att.m_nRotation, -45) << what;
    EXPECT_EQ(att.m_nFillMarker, 3) << what;
    EXPECT_EQ(att.m_nLineMarker, 4) << what;
    EXPECT_EQ(att.m_nFurther, 99) << what;
}

TEST_F(DrawingObjects, AttributesCopyTheirShadowAsTheirOwn)
{
    CGrapAtt source;
    SetEverything(source);
    CGrapAtt target;
    target.getShadow()->m_ptOffset = BPoint(5, 5);
    ASSERT_EQ(target.setData(source), 1);
    ExpectEverything(target, "copy");
    EXPECT_NE(target.m_pShadow, source.m_pShadow) << "never shared";
    source.m_pShadow->m_ptOffset = BPoint(1, 1);
    EXPECT_EQ(target.m_pShadow->m_ptOffset, BPoint(120, -120));

    // A source without a shadow object takes the target's away.
    CGrapAtt plain;
    ASSERT_EQ(target.setData(plain), 1);
    EXPECT_EQ(target.m_pShadow, nullptr);
    EXPECT_FALSE(target.hasShadow());
    ASSERT_EQ(target.setData(target), 1) << "a copy onto itself keeps everything";

    target.getShadow()->m_nShadowType = CShadowObj::kShadowNone;
    EXPECT_FALSE(target.hasShadow()) << "type 255 draws none";
    EXPECT_FALSE(target.m_pShadow->isShadow());
    target.m_pShadow->m_nShadowType = 0;
    EXPECT_TRUE(target.m_pShadow->isShadow()) << "type 0 is a shadow";
    EXPECT_TRUE(target.hasShadow());
    target.setArrowStyle(2);
    EXPECT_EQ(target.m_Pen.getStartArrowType(), 2);
    EXPECT_EQ(target.m_Pen.getEndArrowType(), 2);
    target.setArrowStyle(0);
    EXPECT_EQ(target.m_Pen.getStartArrowType(), 0);
    EXPECT_EQ(target.m_Pen.getEndArrowType(), 0);
    int w = 5, h = 5;
    target.getShadowWidth(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    CBrushObj brush;
    brush.m_nFillType = 3;
    brush.m_nGradient = 9;
    target.copyBrush(&brush);
    EXPECT_EQ(target.m_Brush.m_nGradient, 9);
    CPenObj pen;
    pen.m_nWidth = 300;
    target.copyPen(&pen);
    EXPECT_EQ(target.m_Pen.m_nWidth, 300);

    target.init();
    EXPECT_EQ(target.m_pShadow, nullptr);
    EXPECT_EQ(target.m_Brush.m_nFillType, 0);
    EXPECT_EQ(target.m_Pen.m_nWidth, CPenObj().m_nWidth);

    CGrapAttDefault defaults;
    EXPECT_EQ(defaults.m_nRoundRate, 30);
    defaults.m_nRoundRate = 5;
    defaults.getShadow();
    defaults.init();
    EXPECT_EQ(defaults.m_nRoundRate, 30);
    EXPECT_EQ(defaults.m_pShadow, nullptr);
}

// One object of every kind with its own geometry and full attributes.
std::unique_ptr<CDrawObj> Sample(int kind)
{
    std::unique_ptr<CDrawObj> object;
    switch (kind) {
        case CFrame::kLine: {
            auto* line = new CDrawLine();
            line->setCoordinate(BPoint(10, 20), BPoint(30, 40));
            object.reset(line);
            break;
        }
        case CFrame::kRect: {
            auto* box = new CDrawRoundRect();
            box->m_nRound = 42;
            object.reset(box);
            break;
        }
        case CFrame::kEllipse: object.reset(new CDrawEllipse()); break;
        case CFrame::kPoly: {
            auto* poly = new CDrawPoly();
            const BPoint points[] = {{0, 0}, {5, 9}, {9, 1}, {4, 4}};
            poly->setPoints(points, 4);
            poly->m_bClosed = 1;
            poly->m_bCurve = 1;
            object.reset(poly);
            break;
        }
        case CFrame::kArc: {
            auto* arc = new CDrawArc();
            arc->m_nQuadrant = 2;
            object.reset(arc);
            break;
        }
        case CFrame::kPie: {
            auto* pie = new CDrawPie();
            pie->m_dStartAngle = 12.5;
            pie->m_dEndAngle = 250;
            object.reset(pie);
            break;
        }
        default: break;
    }
    if (object != nullptr) {
        SetEverything(*object);
    }
    return object;
}

void ExpectSameGeometry(int kind, CDrawObj& a, CDrawObj& b)
{
    switch (kind) {
        case CFrame::kLine:
            EXPECT_EQ(static_cast<CDrawLine&>(a).m_ptStart, static_cast<CDrawLine&>(b).m_ptStart);
            EXPECT_EQ(static_cast<CDrawLine&>(a).m_ptEnd, static_cast<CDrawLine&>(b).m_ptEnd);
            break;
        case CFrame::kRect:
            EXPECT_EQ(static_cast<CDrawRoundRect&>(a).m_nRound, static_cast<CDrawRoundRect&>(b).m_nRound);
            break;
        case CFrame::kPoly: {
            auto& p = static_cast<CDrawPoly&>(a);
            auto& q = static_cast<CDrawPoly&>(b);
            ASSERT_EQ(p.m_nCount, q.m_nCount);
            EXPECT_NE(p.m_pPoints, q.m_pPoints);
            for (int i = 0; i < p.m_nCount; ++i) {
                EXPECT_EQ(p.m_pPoints[i], q.m_pPoints[i]);
            }
            EXPECT_EQ(p.m_bClosed, q.m_bClosed);
            EXPECT_EQ(p.m_bCurve, q.m_bCurve);
            break;
        }
        case CFrame::kArc:
            EXPECT_EQ(static_cast<CDrawArc&>(a).m_nQuadrant, static_cast<CDrawArc&>(b).m_nQuadrant);
            break;
        case CFrame::kPie:
            EXPECT_EQ(static_cast<CDrawPie&>(a).m_dStartAngle, static_cast<CDrawPie&>(b).m_dStartAngle);
            EXPECT_EQ(static_cast<CDrawPie&>(a).m_dEndAngle, static_cast<CDrawPie&>(b).m_dEndAngle);
            break;
        default: break;
    }
}

const int kKinds[] = {CFrame::kLine, CFrame::kRect, CFrame::kEllipse, CFrame::kPoly, CFrame::kArc, CFrame::kPie};

TEST_F(DrawingObjects, ClonesAreDeepCopiesOfTheSameKind)
{
    for (int kind : kKinds) {
        std::unique_ptr<CDrawObj> source = Sample(kind);
        std::unique_ptr<CDrawObj> copy(source->Clone());
        ASSERT_NE(copy, nullptr) << kind;
        const CDrawObj& copied = *copy;
        const CDrawObj& original = *source;
        EXPECT_EQ(typeid(copied), typeid(original)) << kind;
        ExpectEverything(*copy, "clone of kind " + std::to_string(kind));
        ExpectSameGeometry(kind, *source, *copy);
        EXPECT_EQ(copy->isTemplate(), 0);
        source.reset();  // the copy owns nothing of the source's
        ExpectEverything(*copy, "clone after its source went");
    }
    CDrawLine line;
    line.setCoordinate(BPoint(1, 2), BPoint(3, 4));
    SetEverything(line);
    CDrawLine other;
    ASSERT_EQ(other.setData(line), 1);
    EXPECT_EQ(other.m_ptEnd, BPoint(3, 4));
    ExpectEverything(other, "line setData");
}

// Every heap request of a copy refused in turn: no copy or a whole one, nothing leaked.
TEST_F(DrawingObjects, ClonesUnderAShortHeapAreWholeOrNone)
{
    for (int kind : kKinds) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        std::unique_ptr<CDrawObj> source;
        std::unique_ptr<CDrawObj> copy;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { source = Sample(kind); };
        sweep.operation = [&] { copy.reset(source->Clone()); };
        sweep.check = [&] {
            if (copy != nullptr) {
                ExpectEverything(*copy, "copy under a short heap, kind " + std::to_string(kind));
                ExpectSameGeometry(kind, *source, *copy);
            }
        };
        sweep.release = [&] {
            copy.reset();
            source.reset();
        };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0) << kind;
    }
}

TEST_F(DrawingObjects, FramesOwnAndCopyTheirObjects)
{
    for (int kind : kKinds) {
        auto* frame = new CFrame();
        frame->m_nType = static_cast<uint8_t>(kind);
        frame->m_rcFrame = BRect(0, 0, 1000, 1000);
        frame->setDrawObj(Sample(kind).release());
        ASSERT_NE(frame->getDrawObj(), nullptr);
        EXPECT_EQ(frame->getHtmlObj(), nullptr);
        frame->setDrawObj(Sample(kind).release());  // the old one is freed (LSan sees a leak otherwise)
        CFrame* copy = frame->Clone();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->getDrawObj(), nullptr);
        EXPECT_NE(copy->getDrawObj(), frame->getDrawObj());
        ExpectSameGeometry(kind, *frame->getDrawObj(), *copy->getDrawObj());
        delete frame;
        ExpectEverything(*copy->getDrawObj(), "frame copy");
        delete copy;
    }
    // A frame of another kind takes no drawing object: it is freed, not kept.
    CFrame text;
    text.m_nType = CFrame::kTextBox;
    text.setDrawObj(new CDrawEllipse());
    EXPECT_EQ(text.getDrawObj(), nullptr);
    EXPECT_EQ(text.m_pContent, nullptr);

    CFrame html;
    html.m_nType = CFrame::kHtml;
    auto* element = new CExtHTMLObj();
    ASSERT_EQ(element->setTagName("video"), 1);
    html.setHtmlObj(element);
    EXPECT_EQ(html.getHtmlObj(), element);
    EXPECT_EQ(html.getDrawObj(), nullptr);

    // The shape slot: owned, freed when replaced and with the frame, copied with it.
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_rcFrame = BRect(0, 0, 2000, 1000);
    box->setShape(CShape::createShape(1, box->m_rcFrame, false, false));
    ASSERT_NE(box->getShape(), nullptr);
    box->setShape(CShape::createShape(1, box->m_rcFrame, false, false));
    CFrame* copy = box->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getShape(), nullptr);
    EXPECT_NE(copy->getShape(), box->getShape());
    delete box;
    delete copy;
}

TEST_F(DrawingObjects, FrameCopiesUnderAShortHeapAreWholeOrNone)
{
    std::unique_ptr<CFrame> frame;
    CFrame* copy = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        frame = std::make_unique<CFrame>();
        frame->m_nType = CFrame::kPoly;
        frame->setDrawObj(Sample(CFrame::kPoly).release());
    };
    sweep.operation = [&] { copy = frame->Clone(); };
    sweep.check = [&] {
        if (copy != nullptr) {
            ASSERT_NE(copy->getDrawObj(), nullptr) << "a copy never comes without its object";
            ExpectSameGeometry(CFrame::kPoly, *frame->getDrawObj(), *copy->getDrawObj());
        }
    };
    sweep.release = [&] {
        delete copy;
        copy = nullptr;
        frame.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 1);
}

TEST_F(DrawingObjects, HtmlElementsTagsSourcesAndCopies)
{
    const struct {
        const char* tag;
        int32_t code;
        bool audio, video;
    } tags[] = {{"video", 128, false, true},
                {"AUDIO", 6, true, false},
                {"embed", 32, false, false},
                {"p", 74, false, false},
                {"nosuch", -1, false, false}};
    for (const auto& t : tags) {
        CExtHTMLObj element;
        ASSERT_EQ(element.setTagName(t.tag), 1);
        EXPECT_EQ(element.m_nTagCode, t.code) << t.tag;
        EXPECT_EQ(element.IsAudio(), t.audio) << t.tag;
        EXPECT_EQ(element.IsVideo(), t.video) << t.tag;
        ASSERT_EQ(element.setTagName(nullptr), 1);
        EXPECT_EQ(element.m_pTagName, nullptr);
        EXPECT_EQ(element.m_nTagCode, -1);
    }

    const struct {
        const char* names[2];
        const char* values[2];
        int count;
        const char* content;
        const char* src;
        const char* name;
    } rows[] = {
        {{"width", "SRC"}, {"100", "movies/clip%20one.mp4"}, 2, nullptr, "movies/clip one.mp4", "clip one.mp4"},
        {{}, {}, 0, "<video controls><SOURCE type=\"video/mp4\" src=\"a\\b/c.mp4\"></video>", "a\\b/c.mp4", "c.mp4"},
        {{}, {}, 0, "<audio><source src='c:\\music\\x.mp3' ></audio>", "c:\\music\\x.mp3", "x.mp3"},
        {{"alt"}, {"none"}, 1, "<source type=x>", "", ""},
        {{}, {}, 0, "<source src=abc", "", ""},
        {{}, {}, 0, nullptr, "", ""},
    };
    for (const auto& r : rows) {
        CExtHTMLObj element;
        ASSERT_EQ(element.setTagName("video"), 1);
        ASSERT_EQ(element.setAttributes(r.names, r.values, r.count), 1);
        ASSERT_EQ(element.setContent(r.content), 1);
        EXPECT_STREQ(static_cast<const char*>(element.getSrc()), r.src) << (r.content ? r.content : "attributes");
        EXPECT_STREQ(static_cast<const char*>(element.getSrcName()), r.name);
        element.m_nFlags = 1;
        std::unique_ptr<CExtHTMLObj> copy(element.Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_nFlags, 1);
        EXPECT_EQ(copy->m_nAttrCount, element.m_nAttrCount);
        EXPECT_EQ(copy->m_nTagCode, 128);
        EXPECT_STREQ(static_cast<const char*>(copy->getSrc()), r.src);
        if (r.content != nullptr) {
            EXPECT_NE(copy->m_pContent, element.m_pContent);
        }
    }
    EXPECT_STREQ(static_cast<const char*>(CHtmlUtil::ConvertUrlFrom7bit("a%2fb%zz%4")), "a/b%zz%4");
    EXPECT_STREQ(static_cast<const char*>(CHtmlTagSpliter("<x a=1 b = 2 c>").getAttribute("c")), "");
}

TEST_F(DrawingObjects, HtmlElementCopiesUnderAShortHeapAreWholeOrNone)
{
    std::unique_ptr<CExtHTMLObj> element;
    std::unique_ptr<CExtHTMLObj> copy;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        element = std::make_unique<CExtHTMLObj>();
        const char* names[] = {"src", "width", "height"};
        const char* values[] = {"clip.mp4", "10", "20"};
        element->setTagName("video");
        element->setContent("<video></video>");
        element->setAttributes(names, values, 3);
    };
    sweep.operation = [&] { copy.reset(element->Clone()); };
    sweep.check = [&] {
        if (copy != nullptr) {
            EXPECT_STREQ(static_cast<const char*>(copy->getSrc()), "clip.mp4");
            EXPECT_EQ(copy->m_nAttrCount, 3);
        }
    };
    sweep.release = [&] {
        copy.reset();
        element.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 4);
}

TEST_F(DrawingObjects, ACornerLineRunsBetweenItsBoxsCornersByItsFlips)
{
    // The importers' line shapes: no flip top-left to bottom-right; a horizontal flip from the
    // top-right; a vertical one from the bottom-left; both from the bottom-right (the box's
    // width and height count both edges).
    const BRect box(100, 200, 400, 300);
    const struct {
        bool leftward, upward;
        BPoint start, end;
    } cases[] = {{false, false, {0, 0}, {301, 101}},
                 {true, false, {301, 0}, {0, 101}},
                 {false, true, {0, 101}, {301, 0}},
                 {true, true, {301, 101}, {0, 0}}};
    for (const auto& c : cases) {
        const std::unique_ptr<CFrame> frame = NewCornerLineFrame(box, c.leftward, c.upward);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_nType, CFrame::kLine);
        EXPECT_EQ(frame->m_rcFrame, box);
        const auto* line = static_cast<const CDrawLine*>(frame->getDrawObj());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->m_ptStart, c.start) << c.leftward << c.upward;
        EXPECT_EQ(line->m_ptEnd, c.end) << c.leftward << c.upward;
    }
}

}  // namespace
}  // namespace wordproc_testing
