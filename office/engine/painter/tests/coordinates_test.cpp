// Coordinate helpers and the largest-page record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "painter/coordinates.h"
#include "painter/doc_size_manager.h"
#include "painter/document_globals.h"
#include "painter/point_geometry.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::PainterTest;

class Coordinates : public PainterTest {};

TEST_F(Coordinates, CentredPageBesideItsShadow)
{
    struct CentreCase {
        BSize page;
        uint8_t shadowSide;
        BPoint at;
    };
    const CentreCase cases[] = {
        {{400, 600}, 0, {38, 98}},  {{400, 600}, 1, {38, 98}},   {{400, 600}, 2, {42, 102}},
        {{400, 600}, 3, {42, 102}}, {{600, 900}, 0, {-60, -50}}, {{600, 900}, 2, {-60, -50}},
        {{400, 900}, 0, {38, -50}},
    };
    for (const CentreCase& c : cases) {
        Tqcontext.viewer.shadowSide = c.shadowSide;
        EXPECT_EQ(CoodCalcUtil::GetLTScreenCenter(Tqcontext, c.page, BSize(480, 800)), c.at)
            << c.page.width << "x" << c.page.height << " side " << int{c.shadowSide};
    }
    Tqcontext.viewer.shadowSide = 2;
    EXPECT_EQ(CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, BSize(400, 600), BSize(480, 800)),
              BRect(42, 102, 442, 702));
}

TEST_F(Coordinates, SpreadsheetsAndTheReflowViewStartAtTheCorner)
{
    setDocType(10);
    EXPECT_EQ(CoodCalcUtil::GetLTScreenCenter(Tqcontext, BSize(400, 600), BSize(480, 800)), BPoint(0, 0));
    setDocType(3);
    painter.viewFlags |= kViewReflow;
    EXPECT_EQ(CoodCalcUtil::GetLTScreenCenter(Tqcontext, BSize(400, 600), BSize(480, 800)), BPoint(0, 0));
}

TEST_F(Coordinates, RectanglesOnTheTurnedBitmapAndPointsBack)
{
    struct TurnCase {
        int angle;
        BRect onBitmap;
    };
    const BRect rect(10, 20, 30, 40);
    const BSize screen(480, 800);
    const TurnCase cases[] = {
        {0, {10, 20, 30, 40}},     {90, {760, 10, 780, 30}},  {180, {450, 760, 470, 780}},
        {270, {20, 450, 40, 470}}, {-90, {20, 450, 40, 470}}, {450, {760, 10, 780, 30}},
    };
    for (const TurnCase& c : cases) {
        EXPECT_EQ(CoodCalcUtil::GetValidRectForCntBitmap(rect, c.angle, screen), c.onBitmap) << c.angle;
    }
    // A point turned onto the bitmap and back, both against the unrotated screen, is where
    // it was.
    const BPoint point(10, 20);
    for (int angle : {0, 90, 180, 270}) {
        const BRect turned = CoodCalcUtil::GetValidRectForCntBitmap(BRect(10, 20, 10, 20), angle, screen);
        EXPECT_EQ(CoodCalcUtil::GetValidRotatePoint(turned.TopLeft(), angle, screen), point) << angle;
    }
}

TEST_F(Coordinates, PointsScaledAboutACentreRoundToTheNearest)
{
    struct ScaleCase {
        BPoint centre;
        BPoint point;
        double sx;
        double sy;
        BPoint scaled;
    } cases[] = {
        {{0, 0}, {3, -3}, 0.5, 0.5, {2, -2}},  // halves round away from zero
        {{10, 20}, {13, 17}, 2.0, 3.0, {16, 11}},
        {{10, 20}, {10, 20}, 1e9, 1e9, {10, 20}},  // the centre stays
        {{100, 100}, {0, 0}, 0.0, 0.0, {100, 100}},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(getScalePoint(c.centre, c.point, c.sx, c.sy), c.scaled) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(getScalePoint(BPoint(0, 0), BPoint(5, 7), 2.0), BPoint(10, 14));
    EXPECT_EQ(getScaleRect(BPoint(50, 50), BRect(0, 0, 100, 100), 0.5), BRect(25, 25, 75, 75));
    EXPECT_EQ(getScaleRect(BPoint(0, 0), BRect(1, 1, 3, 3), 1.5, 0.5), BRect(2, 1, 5, 2));
}

// The turned-bitmap table is what getRotatePoint gives with the engine's sine and cosine:
// the corner flipped to y-up, turned back by the angle about the origin, then moved.
TEST_F(Coordinates, TurnedCornersAreTheEngineRotationTruncated)
{
    const BSize size(480, 800);
    const BPoint corners[] = {{0, 0}, {1, 1}, {479, 799}, {480, 800}, {37, 613}, {250, 3}};
    for (const int angle : {0, 90, 180, 270}) {
        for (const BPoint& p : corners) {
            BPoint r = getRotatePoint(BPoint(0, 0), BPoint(p.x, size.height - p.y), -angle);
            switch (angle) {
                case 90: r.y = -r.y; break;
                case 180: r = BPoint(r.x + size.width, -r.y); break;
                case 270: r = BPoint(r.x + size.height, size.width - r.y); break;
                default: r.y = size.height - r.y; break;
            }
            const BRect turned = CoodCalcUtil::GetValidRectForCntBitmap(BRect(p.x, p.y, p.x, p.y), angle, size);
            EXPECT_EQ(r, BPoint(turned.left, turned.top)) << p.x << "," << p.y << " at " << angle;
        }
    }
    // Off the right angles the offsets are truncated toward zero.
    EXPECT_EQ(getRotatePoint(BPoint(10, 10), BPoint(20, 10), 45), BPoint(17, 17));
    EXPECT_EQ(getRotatePoint(BPoint(0, 0), BPoint(-10, 0), 45), BPoint(-7, -7));
}

TEST_F(Coordinates, StretchedCopiesTakeTheSourcePartThatLandsInTheClip)
{
    struct StretchCase {
        const char* what;
        CalcBitmapPosParam param;
        bool drawn;
        BRect source;
        BRect destination;
    };
    const BRect screen(0, 0, 480, 800);
    const StretchCase cases[] = {
        {"moved unscaled",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, 0, screen, {10, 20, 110, 120}, 0},
         true,
         {0, 0, 100, 100},
         {10, 20, 110, 120}},
        {"twice as large, clipped to its top-left quarter",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, 0, {0, 0, 100, 100}, {0, 0, 200, 200}, 0},
         true,
         {0, 0, 50, 50},
         {0, 0, 100, 100}},
        {"halved",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, 0, screen, {0, 0, 50, 50}, 0},
         true,
         {0, 0, 100, 100},
         {0, 0, 50, 50}},
        {"the right tile of a two-tile page",
         {{0, 0, 50, 50}, {-50, 0, 50, 50}, 0, screen, {0, 0, 100, 50}, 0},
         true,
         {0, 0, 50, 50},
         {50, 0, 100, 50}},
        {"the right tile, page clipped on its left",
         {{0, 0, 50, 50}, {-50, 0, 50, 50}, 0, {75, 0, 480, 800}, {0, 0, 100, 50}, 0},
         true,
         {25, 0, 50, 50},
         {75, 0, 100, 50}},
        {"landing on a turned screen",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, 0, screen, {10, 20, 110, 120}, 90},
         true,
         {0, 0, 100, 100},
         {680, 10, 780, 110}},
        {"taken from a turned source",
         {{0, 0, 100, 50}, {0, 0, 100, 50}, 270, screen, {0, 0, 100, 50}, 0},
         true,
         {0, 0, 50, 100},
         {0, 0, 100, 50}},
        {"outside the clip",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, 0, {500, 500, 600, 600}, {0, 0, 100, 100}, 0},
         false,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"a tile beside the page",
         {{0, 0, 50, 50}, {100, 0, 150, 50}, 0, screen, {0, 0, 50, 50}, 0},
         false,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"an empty source page",
         {{0, 0, 50, 50}, {0, 0, 0, 50}, 0, screen, {0, 0, 50, 50}, 0},
         false,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"an empty destination page",
         {{0, 0, 50, 50}, {0, 0, 50, 50}, 0, screen, {0, 0, 50, 0}, 0},
         false,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
    };
    for (const StretchCase& c : cases) {
        BRect source(1, 1, 2, 2);
        BRect destination(1, 1, 2, 2);
        EXPECT_EQ(CoodCalcUtil::GetScaledZoomRect(c.param, &source, &destination), c.drawn) << c.what;
        EXPECT_EQ(source, c.source) << c.what;
        EXPECT_EQ(destination, c.destination) << c.what;
    }
}

TEST_F(Coordinates, EdgeOfTheCentredPageOnTheTurnedScreen)
{
    struct EdgeCase {
        BSize page;
        int angle;
        BRect edge;
    };
    const EdgeCase cases[] = {
        {{400, 600}, 0, {38, 98, 438, 698}},
        {{400, 600}, 90, {102, 38, 702, 438}},
        {{400, 600}, 180, {42, 102, 442, 702}},
        {{400, 600}, 270, {98, 42, 698, 442}},
        {{400, 600}, -90, {98, 42, 698, 442}},
        {{600, 900}, 0, {0, 0, 480, 800}},
        {{600, 900}, 90, {0, 0, 800, 480}},
        {{400, 900}, 0, {38, 0, 438, 800}},
        {{0, 0}, 0, {0, 0, 0, 0}},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(CoodCalcUtil::GetRotatedEdgePos(Tqcontext, c.page, BSize(480, 800), c.angle), c.edge)
            << c.page.width << "x" << c.page.height << " at " << c.angle;
    }
}

// Pages at the largest zoomed size and scales far from 1, at every rotation: each result
// lies inside its own bitmap and nothing overflows on the way.
TEST_F(Coordinates, StretchedCopiesAndEdgesAtTheirLimits)
{
    constexpr int32_t kLargest = 0x3FFFFFFE;  // the largest zoomed page side
    const BRect screen(0, 0, 480, 800);
    const CalcBitmapPosParam copies[] = {
        {{0, 0, 512, 512}, {0, 0, 10, 10}, 0, screen, {0, 0, kLargest, kLargest}, 0},
        {{0, 0, 512, 512}, {0, 0, kLargest, kLargest}, 0, screen, {0, 0, 10, 10}, 0},
        {{0, 0, 512, 512}, {-kLargest, -kLargest, kLargest, kLargest}, 90, screen, {-kLargest, 0, kLargest, 800}, 270},
        {{0, 0, 512, 512}, {0, 0, 512, 512}, 180, screen, {-kLargest, -kLargest, kLargest, kLargest}, 90},
        {{0, 0, 1, 1}, {0, 0, 1, 1}, 0, screen, {kLargest - 1, kLargest - 1, kLargest, kLargest}, 0},
    };
    for (const CalcBitmapPosParam& q : copies) {
        for (const int rotation : {0, 90, 180, 270}) {
            CalcBitmapPosParam turned = q;
            turned.dstRotation = rotation;
            BRect source;
            BRect destination;
            if (CoodCalcUtil::GetScaledZoomRect(turned, &source, &destination)) {
                EXPECT_GE(source.left, 0);
                EXPECT_GE(source.top, 0);
                EXPECT_LE(source.right, 512);
                EXPECT_LE(source.bottom, 512);
                EXPECT_GE(destination.left, 0);
                EXPECT_GE(destination.top, 0);
                EXPECT_LE(std::max(destination.right, destination.bottom), 800);
            }
        }
    }
    for (const BSize page : {BSize(kLargest, kLargest), BSize(kLargest, 1), BSize(-5, -5), BSize(1, kLargest)}) {
        for (const int angle : {0, 90, 180, 270, 450, -270}) {
            const BRect edge = CoodCalcUtil::GetRotatedEdgePos(Tqcontext, page, BSize(480, 800), angle);
            EXPECT_GE(edge.left, 0);
            EXPECT_GE(edge.top, 0);
            EXPECT_LE(std::max(edge.right, edge.bottom), 800);
        }
    }
}

TEST_F(Coordinates, ScreenPositionViewOriginAndVisiblePart)
{
    EXPECT_EQ(CoodCalcUtil::GetScreenPos(BPoint(100, 50), BSize(1000, 2000)), BRect(-100, -50, 900, 1950));
    EXPECT_EQ(CoodCalcUtil::GetPtView(BRect(-100, -50, 900, 1950)), BPoint(100, 50));
    EXPECT_EQ(CoodCalcUtil::GetPtView(BRect(40, 30, 440, 630)), BPoint(0, 0));
    EXPECT_EQ(CoodCalcUtil::GetViewRect(BRect(-100, -50, 900, 1950), BRect(0, 0, 480, 800)), BRect(100, 50, 580, 850));
    EXPECT_EQ(CoodCalcUtil::GetViewRect(BRect(500, 0, 900, 100), BRect(0, 0, 480, 800)), BRect(0, 0, 0, 0));
}

TEST_F(Coordinates, LowestZoomOfTheLargestPage)
{
    DocSizeManager sizes;
    EXPECT_EQ(sizes.GetMinZoom(&painter, BRect(0, 0, 480, 800)), 0);
    // 1240 x 1754 pixels at 100 percent and 200 dpi.
    ASSERT_TRUE(sizes.SetMaxDocSize(BSize(8928, 12629), BPairPoint(200, 200)));
    ASSERT_EQ(sizes.maxWidth100, 1240);
    ASSERT_EQ(sizes.maxHeight100, 1754);
    EXPECT_EQ(sizes.GetMinZoom(&painter, BRect(0, 0, 480, 800)), 38);
    painter.viewFlags |= kViewTextPlayer;
    EXPECT_EQ(sizes.GetMinZoom(&painter, BRect(0, 0, 480, 800)), 36);
    painter.viewFlags = kViewDefaultBits;
    // Narrower than the margins: never 0 or below, the zoom is a divisor later.
    EXPECT_EQ(sizes.GetMinZoom(&painter, BRect(0, 0, 6, 6)), 1);
    painter.viewFlags |= kViewReflow;
    EXPECT_EQ(sizes.GetMinZoom(&painter, BRect(0, 0, 480, 800)), painter.minZoom);
}

TEST_F(Coordinates, LargestPageRecordRefusesEmptyAndOversizedPages)
{
    DocSizeManager sizes;
    ASSERT_TRUE(sizes.SetMaxDocSize(BSize(11906, 16838), BPairPoint(200, 200)));
    EXPECT_FALSE(sizes.SetMaxDocSize(BSize(1000, 1000), BPairPoint(200, 200)));
    EXPECT_EQ(sizes.maxWidth, 11906);
    EXPECT_TRUE(sizes.SetMaxDocSize(BSize(1000, 20000), BPairPoint(200, 200)));
    EXPECT_EQ(sizes.maxWidth, 11906);
    EXPECT_EQ(sizes.maxHeight, 20000);
    for (const BSize& hostile : {BSize(0, 5000), BSize(-1, 5000), BSize(5000, INT32_MAX), BSize(INT32_MIN, 1)}) {
        EXPECT_FALSE(sizes.SetMaxDocSize(hostile, BPairPoint(200, 200))) << hostile.width << "x" << hostile.height;
    }
    EXPECT_EQ(sizes.maxHeight, 20000);
}

}  // namespace
