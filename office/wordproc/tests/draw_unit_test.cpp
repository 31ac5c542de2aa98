// The twips-to-pixels converter of a drawing pass and the rotation helpers of turned
// objects.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

TEST(DrawUnit, TwipsBecomePixelsAtTheUnitsResolutionAndZoom)
{
    const struct {
        int32_t resolution, zoom, twips, pixels;
    } rows[] = {
        {300, 100, 1440, 300}, {300, 50, 1440, 150}, {96, 100, 1440, 96}, {96, 200, 1440, 192},
        {300, 100, 7, 1},      {300, 100, 2, 0},     {300, 100, -7, -1},  {300, 100, 17078, 3558},
    };
    for (const auto& r : rows) {
        CDrawUnit unit;
        unit.xResolution = unit.yResolution = r.resolution;
        unit.zoom = r.zoom;
        EXPECT_EQ(unit.doc2LogicalX(r.twips, 0), r.pixels) << r.resolution << " dpi " << r.zoom << " %";
        EXPECT_EQ(unit.doc2LogicalY(r.twips, 0), r.pixels) << r.resolution << " dpi " << r.zoom << " %";
        EXPECT_EQ(unit.doc2LogicalDX(r.twips, 0), r.pixels);
        int32_t x = r.pixels;
        int32_t y = r.pixels;
        CDrawUnit::cvtLogical2Doc(x, y, r.resolution, r.resolution, r.zoom);
        // Back to the twip nearest the pixel: exact where a pixel is a whole number of twips.
        if (r.twips % 144 == 0 || r.resolution == 96) {
            EXPECT_EQ(x, r.twips) << r.pixels << " px back";
        }
        EXPECT_NEAR(x, r.twips, 144000 / (2 * r.resolution * r.zoom) + 1);
    }
}

TEST(DrawUnit, ANewUnitIsThreeHundredDotsAtFullSizeWithNoOffsets)
{
    const CDrawUnit unit;
    EXPECT_EQ(unit.xResolution, 300);
    EXPECT_EQ(unit.yResolution, 300);
    EXPECT_EQ(unit.zoom, 100);
    EXPECT_EQ(unit.offsetX | unit.offsetY | unit.scrollX | unit.scrollY | unit.flags, 0);
}

TEST(DrawUnit, OffsetsAreAddedOnlyWhenAskedAndScrollOnlyLeavesPositions)
{
    CDrawUnit unit;
    unit.offsetX = 11;
    unit.offsetY = 13;
    unit.scrollX = 100;
    unit.scrollY = 200;
    EXPECT_EQ(unit.doc2LogicalX(1440, 1), 300 + 11 - 100);
    EXPECT_EQ(unit.doc2LogicalX(1440, 0), 300 - 100);
    EXPECT_EQ(unit.doc2LogicalY(1440, 1), 300 + 13 - 200);
    EXPECT_EQ(unit.doc2LogicalDX(1440, 1), 311);
    EXPECT_EQ(unit.doc2LogicalDY(1440, 0), 300);
    // A zoom passed in beats the unit's.
    EXPECT_EQ(unit.doc2LogicalX(1440, 0, 50), 150 - 100);
    EXPECT_EQ(unit.doc2LogicalY(1440, 1, 200), 600 + 13 - 200);

    BRect rect(0, 1440, 2880, 4320);
    unit.doc2Logical(rect, 1);
    EXPECT_EQ(rect, BRect(-89, 113, 511, 713));
    BRect distances(0, 1440, 2880, 4320);
    unit.doc2LogicalD(distances, 0);
    EXPECT_EQ(distances, BRect(0, 300, 600, 900));
    BPoint point(1440, 2880);
    unit.doc2Logical(point, 0);
    EXPECT_EQ(point, BPoint(200, 400));
    BPoint distance(1440, 2880);
    unit.doc2LogicalD(distance, 1);
    EXPECT_EQ(distance, BPoint(311, 613));
}

TEST(DrawUnit, PixelsBackToTwipsRefuseAUnitWithoutScale)
{
    int32_t x = 150;
    int32_t y = 96;
    CDrawUnit::cvtLogical2Doc(x, y, 300, 96, 50);
    EXPECT_EQ(x, 1440);
    EXPECT_EQ(y, 2880);
    // No division by a zero resolution or zoom: the values stay as they were.
    x = y = 77;
    CDrawUnit::cvtLogical2Doc(x, y, 0, 300, 0);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 77);
}

struct Turned {
    int32_t x, y;
};

Turned Turn(double angle, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Turned t{};
    CDrawUnit::rotatePoint(angle, cx, cy, x, y, t.x, t.y);
    return t;
}

TEST(DrawUnit, TurnsAreClockwiseOnTheScreenAndQuarterTurnsExact)
{
    const struct {
        double angle;
        int32_t cx, cy, x, y, rx, ry;
    } rows[] = {
        // A quarter turn of (100, 0) lands on (0, 100), not one short of it.
        {90, 0, 0, 100, 0, 0, 100},     {180, 0, 0, 100, 0, -100, 0},         {270, 0, 0, 100, 0, 0, -100},
        {-90, 0, 0, 100, 0, 0, -100},   {450, 0, 0, 100, 0, 0, 100},          {360, 5, 5, 17, -3, 17, -3},
        {90, 50, 50, 150, 50, 50, 150}, {45, 0, 0, 100, 0, 71, 71},           {30, 0, 0, 1000, 0, 866, 500},
        {0, 0, 0, -7, 9, -7, 9},        {-720, 0, 0, 12345, 678, 12345, 678},
    };
    for (const auto& r : rows) {
        const Turned t = Turn(r.angle, r.cx, r.cy, r.x, r.y);
        EXPECT_EQ(t.x, r.rx) << r.angle << " degrees of (" << r.x << ", " << r.y << ")";
        EXPECT_EQ(t.y, r.ry) << r.angle << " degrees of (" << r.x << ", " << r.y << ")";
    }
}

TEST(DrawUnit, RepeatedQuarterTurnsComeBackWhereTheyStarted)
{
    std::mt19937 random(108);
    std::uniform_int_distribution<int32_t> coordinate(-20000, 20000);
    for (int sample = 0; sample < 200; ++sample) {
        const int32_t cx = coordinate(random);
        const int32_t cy = coordinate(random);
        const int32_t x0 = coordinate(random);
        const int32_t y0 = coordinate(random);
        int32_t x = x0;
        int32_t y = y0;
        for (int turn = 0; turn < 40; ++turn) {
            CDrawUnit::rotatePoint(90, cx, cy, x, y, x, y);
        }
        ASSERT_EQ(x, x0) << "about (" << cx << ", " << cy << ")";
        ASSERT_EQ(y, y0) << "about (" << cx << ", " << cy << ")";
    }
}

TEST(DrawUnit, RectanglesAndPointVectorsTurnCornerByCorner)
{
    const BRect rect(0, 0, 200, 100);
    int32_t c[8];
    CDrawUnit::rotateRectangle(90, 0, 0, rect, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    const int32_t expected[8] = {0, 0, 0, 200, -100, 0, -100, 200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c[i], expected[i]) << "output " << i;
    }
    const BPoint source[3] = {{10, 0}, {0, 10}, {-10, -10}};
    BPoint target[3];
    CDrawUnit::rotatePoints(180, 0, 0, 3, source, target);
    EXPECT_EQ(target[0], BPoint(-10, 0));
    EXPECT_EQ(target[1], BPoint(0, -10));
    EXPECT_EQ(target[2], BPoint(10, 10));
    // The turned corner opposite the origin.
    int32_t right = 0;
    int32_t bottom = 0;
    CDrawUnit::getRightBottom(100, 100, 200, 100, 90, right, bottom);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(bottom, 300);
}

TEST(DrawUnit, WidthAndHeightOfATurnedRectangleAreItsOwn)
{
    const struct {
        double angle;
    } rows[] = {{0}, {90}, {-90}, {30}, {135}, {211}};
    for (const auto& r : rows) {
        // A 400 x 250 rectangle whose left-top is (1000, 2000), turned about that corner.
        int32_t x2 = 0;
        int32_t y2 = 0;
        CDrawUnit::getRightBottom(1000, 2000, 400, 250, r.angle, x2, y2);
        EXPECT_NEAR(CDrawUnit::getWidth(1000, 2000, x2, y2, r.angle), 400, 1) << r.angle;
        EXPECT_NEAR(CDrawUnit::getHeight(1000, 2000, x2, y2, r.angle), 250, 1) << r.angle;
    }
}

TEST(DrawUnit, ContainerOfATurnedRectangleBoundsItsCorners)
{
    const struct {
        double angle;
        BRect container;
    } rows[] = {
        {0, {0, 0, 200, 100}},
        {90, {50, -50, 150, 150}},
        {180, {0, 0, 200, 100}},
        {45, {-6, -56, 206, 156}},
    };
    for (const auto& r : rows) {
        BRect container;
        CDrawUnit::getContainerRect(BRect(0, 0, 200, 100), r.angle, container);
        EXPECT_EQ(container, r.container) << r.angle;
    }
}

TEST(DrawUnit, PointInATurnedRectangleIncludesEveryEdge)
{
    const BRect rect(0, 0, 200, 100);
    const struct {
        BPoint point;
        double angle;
        bool inside;
    } rows[] = {
        {{0, 0}, 0, true},
        {{200, 100}, 0, true},
        {{201, 50}, 0, false},
        {{100, -1}, 0, false},
        // Turned a quarter about its centre (100, 50) it stands from x 50 to 150, y -50 to 150.
        {{100, 150}, 90, true},
        {{100, 151}, 90, false},
        {{160, 50}, 90, false},
        {{50, -50}, 90, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CDrawUnit::ptInRectWithAngle(r.point, rect, r.angle, 100, 50), r.inside)
            << "(" << r.point.x << ", " << r.point.y << ") at " << r.angle;
        EXPECT_EQ(CDrawUnit::ptInRectWithAngle(r.point, 0, 0, 200, 100, r.angle, 100, 50), r.inside);
    }
    // The square of half size 5 about (20, 20).
    EXPECT_TRUE(CDrawUnit::ptInRectWithAngle(BPoint(25, 15), BPoint(20, 20), 5, 0, 0, 0));
    EXPECT_FALSE(CDrawUnit::ptInRectWithAngle(BPoint(26, 20), BPoint(20, 20), 5, 0, 0, 0));
}

TEST(DrawUnit, AngleOfALineIsItsTurnAwayFromStraightDown)
{
    const struct {
        int32_t x2, y2;
        double angle;
    } rows[] = {
        {0, 10, 0}, {10, 0, -90}, {-10, 0, 90}, {10, 10, -45}, {-10, 10, 45}, {0, 0, 0}, {0, -10, 0},
    };
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(CDrawUnit::getAngle(0, 0, r.x2, r.y2), r.angle) << r.x2 << ", " << r.y2;
    }
}

class DrawUnitPages : public WordDoc {};

TEST_F(DrawUnitPages, PageCoordinatesClampOntoThePaperAndFrameOnesMoveByTheFrame)
{
    CPage* page = doc->getEditingPage(1);
    ASSERT_NE(page, nullptr);
    const int32_t w = page->m_paper.m_nWidth;
    const int32_t h = page->m_paper.m_nHeight;
    const struct {
        BPoint in, out;
    } rows[] = {
        {{-5, 10}, {0, 10}}, {{w + 1, 10}, {w, 10}}, {{10, -1}, {10, 0}}, {{10, h + 500}, {10, h}}, {{w, h}, {w, h}},
    };
    for (const auto& r : rows) {
        BPoint p = r.in;
        CDrawUnit::pageCoordOf(page, p);
        EXPECT_EQ(p, r.out) << r.in.x << ", " << r.in.y;
    }
    BRect rect(-5, -5, w + 5, h + 5);
    CDrawUnit::pageCoordOf(page, rect);
    EXPECT_EQ(rect, BRect(0, 0, w, h));

    CFrame* frame = BodyFrame();
    ASSERT_NE(frame, nullptr);
    const BRect frameRect = frame->m_rcFrame;
    BRect r(frameRect.left + 10, frameRect.top + 20, frameRect.left + 30, frameRect.top + 40);
    CDrawUnit::page2Frame(frame, r);
    EXPECT_EQ(r, BRect(10, 20, 30, 40));
    CDrawUnit::frame2Page(frame, r);
    EXPECT_EQ(r, BRect(frameRect.left + 10, frameRect.top + 20, frameRect.left + 30, frameRect.top + 40));
    BPoint p(5, 6);
    CDrawUnit::frame2Page(frame, p);
    CDrawUnit::page2Frame(frame, p);
    EXPECT_EQ(p, BPoint(5, 6));
}

}  // namespace
}  // namespace wordproc_testing
