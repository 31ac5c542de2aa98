// Inclusive integer geometry and the transform matrix, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>

#include "base_fixture.h"
#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/bwmatrix.h"

namespace {

void ExpectRect(const BRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(BRectTest, TheMarkerMakesARectangleEmpty)
{
    BRect empty;
    ExpectRect(empty, 0, 0, kBRectEmpty, kBRectEmpty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    EXPECT_EQ(empty.Center(), BPoint(0, 0));

    BRect noWidth(BPoint(10, 20), BSize(0, 5));
    ExpectRect(noWidth, 10, 20, kBRectEmpty, 24);
    EXPECT_TRUE(noWidth.IsEmpty());
    EXPECT_EQ(noWidth.GetWidth(), 0);
    EXPECT_EQ(noWidth.GetHeight(), 5);
    EXPECT_EQ(noWidth.TopRight(), BPoint(10, 20)) << "left stands in for a marker right";
    EXPECT_EQ(noWidth.BottomRight(), BPoint(10, 24));

    BRect normalised = BRect().NormalizeRect();
    ExpectRect(normalised, -32767, -32767, 0, 0);
}

TEST(BRectTest, WidthsAreInclusive)
{
    struct Case {
        BRect r;
        int32_t width;
        int32_t height;
    } cases[] = {
        {{5, 0, 5, 0}, 1, 1},
        {{5, 0, 3, 0}, -3, 1},
        {{0, 0, 99, 49}, 100, 50},
        {{0, 10, 0, 2}, 1, -9},
        // Ends farther apart than 32 bits reach, as a file's rectangle may give: held there.
        {{INT32_MIN + 1700, 3401, 3401, INT32_MIN + 1701}, INT32_MAX, INT32_MIN},
        {{-1, 0, INT32_MAX - 1, INT32_MAX}, INT32_MAX, INT32_MAX},
        {{INT32_MAX, 0, INT32_MIN + 1, 0}, INT32_MIN, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.GetWidth(), c.width);
        EXPECT_EQ(c.r.GetHeight(), c.height);
    }
}

TEST(BRectTest, MovesKeepTheMarker)
{
    BRect r(BPoint(10, 20), BSize(0, 5));
    r.Move(3, 4);
    ExpectRect(r, 13, 24, kBRectEmpty, 28);
    r.SetPos(BPoint(0, 0));
    ExpectRect(r, 0, 0, kBRectEmpty, 4);
    r -= BPoint(1, 1);
    ExpectRect(r, -1, -1, kBRectEmpty, 3);
    BRect plain(0, 0, 9, 9);
    plain.SetPos(BPoint(5, 5));
    ExpectRect(plain, 5, 5, 14, 14);
}

TEST(BRectTest, CentresAndPointTests)
{
    BRect r(10, 20, 0, 0);
    EXPECT_EQ(r.Center(), BPoint(5, 10));
    EXPECT_EQ(r.TopCenter(), BPoint(5, 0));
    EXPECT_EQ(r.BottomCenter(), BPoint(5, 20));
    EXPECT_EQ(r.LeftCenter(), BPoint(0, 10));
    EXPECT_EQ(r.RightCenter(), BPoint(10, 10));
    BRect box(0, 0, 10, 10);
    EXPECT_TRUE(box.ptInRect(10, 10));
    EXPECT_FALSE(box.PtInRect(10, 10)) << "PtInRect leaves out the right and bottom edges";
    EXPECT_TRUE(box.PtInRect(BPoint(9, 0)));
    EXPECT_TRUE(box.IsInside(BRect(0, 0, 10, 10)));
    EXPECT_FALSE(box.IsInside(BRect(0, 0, 11, 10)));
}

TEST(BRectTest, IntersectionsAndUnions)
{
    struct Case {
        BRect a;
        BRect b;
        bool intersects;
        BRect result;
        bool exIntersects;
        BRect exResult;
    } cases[] = {
        {{0, 0, 9, 9}, {10, 0, 19, 9}, false, {0, 0, kBRectEmpty, kBRectEmpty}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 9}, {10, 0, 19, 9}, true, {10, 0, 10, 9}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, true, {5, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        BRect r;
        EXPECT_EQ(r.IntersectRect(c.a, c.b), c.intersects);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(c.a.IsIntersect(&c.b), c.intersects);
        BRect ex;
        EXPECT_EQ(ex.IntersectRectEx(c.a, c.b), c.exIntersects);
        EXPECT_EQ(ex, c.exResult);
    }
    BRect u;
    EXPECT_FALSE(u.UnionRect(BRect(3, 3, 3, 8), BRect(3, 3, 3, 8))) << "no horizontal extent";
    EXPECT_TRUE(u.UnionRect(BRect(0, 0, 1, 1), BRect(5, 5, 6, 6)));
    EXPECT_EQ(u, BRect(0, 0, 6, 6));
    EXPECT_EQ(BRect(0, 0, 4, 4).GetIntersection(BRect(2, 2, 8, 8)), BRect(2, 2, 4, 4));
    EXPECT_EQ(BRect(0, 0, 4, 4).GetUnion(BRect(2, 2, 8, 8)), BRect(0, 0, 8, 8));
    EXPECT_EQ(BRect(0, 0, 4, 4).unionBoundaryRect(-1, 7), BRect(-1, 0, 4, 7));
}

TEST(BRectTest, SubtractRect)
{
    const BRect a(0, 0, 100, 100);
    const BRect before(1, 2, 3, 4);
    struct Case {
        const char* why;
        BRect b;
        bool result;
        BRect expected;
    } cases[] = {
        {"top band cut off: the shared edge stays", {0, 0, 100, 40}, true, {0, 40, 100, 100}},
        {"bottom band cut off", {0, 60, 100, 100}, true, {0, 0, 100, 60}},
        {"a middle band splits a", {0, 30, 100, 60}, false, {0, 2, 100, 4}},
        {"left band cut off", {0, 0, 40, 100}, true, {40, 0, 100, 100}},
        {"right band cut off", {60, 0, 100, 100}, true, {0, 0, 60, 100}},
        {"a middle column splits a", {30, 0, 60, 100}, false, {1, 0, 3, 100}},
        {"b spans a in neither direction: a itself", {20, 20, 40, 40}, true, {0, 0, 100, 100}},
        {"b beside a: a itself", {200, 200, 300, 300}, true, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BRect r = before;
        EXPECT_EQ(r.SubtractRect(a, c.b), c.result);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(BPointTest, ConversionsAndComparisons)
{
    EXPECT_EQ(BPoint(2.9, -2.9), BPoint(2, -2));
    EXPECT_EQ(BPoint(uint32_t{0xFFFE0003}), BPoint(3, -2));
    EXPECT_EQ(BPoint(uint32_t{0x0001FFFF}), BPoint(-1, 1));
    BSize size(uint32_t{0xFFFE0003});
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, -2);
    BPoint p(7, -9);
    p /= 2;
    EXPECT_EQ(p, BPoint(3, -4)) << "division truncates toward zero";
    EXPECT_TRUE(BPoint(0, 5).IsAbove(BPoint(0, 4))) << "IsAbove is true for the larger y";
    EXPECT_TRUE(BPoint(0, 3).IsBelow(BPoint(0, 4)));
    EXPECT_EQ(BPoint(1e12, -1e12), BPoint(INT32_MAX, INT32_MIN)) << "out of range saturates";
    p = 5;
    EXPECT_EQ(p, BPoint(5, 5));
}

using BWMatrixTest = base_testing::EngineBase;

TEST_F(BWMatrixTest, MappingRoundsHalvesAwayFromZero)
{
    BWMatrix identity;
    EXPECT_EQ(identity.map(BPoint(7, -3)), BPoint(7, -3));
    double x = 0, y = 0;
    identity.map(7.0, -3.0, &x, &y);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, -3.0);
    BWMatrix half(1, 0, 0, 1, 0.5, 0);
    EXPECT_EQ(half.map(BPoint(0, 0)), BPoint(1, 0));
    EXPECT_EQ(half.map(BPoint(-1, 0)), BPoint(-1, 0));
    BWMatrix rotated;
    rotated.rotate(90);
    EXPECT_EQ(rotated.map(BPoint(1, 0)), BPoint(0, 1));
    double rx = 0, ry = 0;
    rotated.map(1.0, 0.0, &rx, &ry);
    EXPECT_NEAR(rx, 0, 1e-8);
    EXPECT_NEAR(ry, 1, 1e-8);
}

TEST_F(BWMatrixTest, RectanglesPointArraysAndOrder)
{
    BWMatrix mirror;
    mirror.scale(-1, 1);
    BRect mapped = mirror.map(BRect(10, 0, 20, 5));
    EXPECT_EQ(mapped.left, -10);
    EXPECT_EQ(mapped.right, -20);
    BWMatrix turn;
    turn.rotate(90);
    EXPECT_EQ(turn.map(BRect(0, 0, 10, 5)), BRect(-5, 0, 0, 10)) << "bounding box of the turned corners";

    BWMatrix steps;
    steps.translate(5, 0);
    steps.scale(2, 1);
    EXPECT_EQ(steps.map(BPoint(1, 0)), BPoint(7, 0)) << "the scale, given last, acts first";
    BWMatrix product = BWMatrix(2, 0, 0, 1, 0, 0) * BWMatrix(1, 0, 0, 1, 5, 0);
    EXPECT_EQ(product, steps);
    BWMatrix chained(2, 0, 0, 1, 0, 0);
    chained *= BWMatrix(1, 0, 0, 1, 5, 0);
    EXPECT_EQ(chained, steps);

    int32_t xy[] = {0, 0, 1, 2};
    BPointArray points(2, xy);
    BPointArray moved = BWMatrix(1, 0, 0, 1, 10, 20).map(points);
    EXPECT_EQ(moved.point(1), BPoint(11, 22));
    EXPECT_EQ(points.point(1), BPoint(1, 2)) << "the source keeps its points";
    EXPECT_NE(moved.data(), points.data()) << "a deep copy, not a shared one";
}

TEST_F(BWMatrixTest, Inversion)
{
    bool ok = false;
    EXPECT_EQ(BWMatrix(2, 0, 0, 4, 6, 8).invert(&ok), BWMatrix(0.5, 0, 0, 0.25, -3, -2));
    EXPECT_TRUE(ok);
    EXPECT_EQ(BWMatrix(1, 2, 2, 4, 0, 0).invert(&ok), BWMatrix());
    EXPECT_FALSE(ok);
    EXPECT_EQ(BWMatrix(1, 2, 2, 4, 0, 0).invert(nullptr), BWMatrix());
    BWMatrix m(1, 0.5, -0.25, 2, 3, -7);
    BWMatrix back = m * m.invert(nullptr);
    EXPECT_NEAR(back.a, 1, 1e-12);
    EXPECT_NEAR(back.b, 0, 1e-12);
    EXPECT_NEAR(back.e, 0, 1e-12);
    EXPECT_NEAR(back.f, 0, 1e-12);
}

}  // namespace
