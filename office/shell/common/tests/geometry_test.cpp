// Points, sizes and rectangles: inclusive corners, the empty and zero tests, and the values
// intersection, union and centring give.
#include <gtest/gtest.h>

#include "common/tqRect.h"

namespace {

bool Same(const tq_tagRECT& a, const tq_tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Geometry, RectanglesHaveInclusiveCorners)
{
    const tqRect r(tqPoint(10, 20), tqSize(5, 3));
    EXPECT_TRUE(Same(r, {10, 20, 14, 22}));
    EXPECT_EQ(r.Width(), 5);
    EXPECT_EQ(r.Height(), 3);
    EXPECT_TRUE(r.PtInRect(tqPoint(14, 22)));
    EXPECT_FALSE(r.PtInRect(tqPoint(15, 22)));
    EXPECT_TRUE(r.PtInRect(tqPoint(10, 20)));

    const tqRect line(5, 5, 5, 9);
    EXPECT_EQ(line.Width(), 1);
    EXPECT_TRUE(line.IsRectEmpty()) << "left equal to right counts as empty";
    EXPECT_TRUE(tqRect(-1, 0, 1, 0).IsRectZero());
    EXPECT_FALSE(tqRect(0, 0, 1, 0).IsRectZero());
    EXPECT_EQ(tqRect(-3, 0, 0, 0).CenterPoint(), tqPoint(-1, 0)) << "truncated toward 0";
}

struct IntersectRow {
    tq_tagRECT other;
    tq_tagRECT cut;
};

TEST(Geometry, IntersectionUnionAndCentring)
{
    const tqRect base(0, 0, 10, 10);
    const IntersectRow rows[] = {
        {{10, 5, 20, 20}, {10, 5, 10, 10}},
        {{11, 0, 20, 10}, {0, 0, 0, 0}},
        {{2, 3, 4, 5}, {2, 3, 4, 5}},
        {{-5, -5, 0, 0}, {0, 0, 0, 0}},
    };
    for (const IntersectRow& row : rows) {
        EXPECT_TRUE(Same(base.IntersectRect(row.other), row.cut)) << row.other.left;
    }
    EXPECT_TRUE(Same(base.UnionRect({20, -2, 30, 4}), {0, -2, 30, 10}));
    EXPECT_TRUE(Same(tqRect(0, 0, 9, 9).GetCenterRect(4, 100), {3, 0, 6, 9}));
    EXPECT_TRUE(Same(base, {0, 0, 10, 10})) << "the value operations leave the rectangle";

    tqRect moved(1, 2, 3, 4);
    moved.OffsetRect(10, 20);
    EXPECT_TRUE(Same(moved, {11, 22, 13, 24}));
    moved.InflateRect(1, 2);
    EXPECT_TRUE(Same(moved, {10, 20, 14, 26}));
    moved.DeflateRect(1, 2);
    EXPECT_TRUE(Same(moved, {11, 22, 13, 24}));
    tqRect flipped(5, 6, 1, 2);
    flipped.NormalizeRect();
    EXPECT_TRUE(Same(flipped, {1, 2, 5, 6}));
    EXPECT_TRUE(Same(tqPoint(1, 1) + static_cast<const tq_tagRECT*>(flipped), {2, 3, 6, 7}));
    tqRect wide(INT32_MAX, 0, INT32_MAX, 0);
    wide.OffsetRect(1, 0);
    EXPECT_EQ(wide.left, INT32_MIN) << "wraps as the phone's arithmetic does";
}

TEST(Geometry, SubtractingASpanningRectangle)
{
    const tqRect r(0, 0, 9, 9);
    tq_tagRECT out{};
    EXPECT_EQ(r.SubtractRect(&out, {-1, 4, 10, 12}), 1) << "spans left to right, from below the top";
    EXPECT_TRUE(Same(out, {0, 0, 9, 4}));
    EXPECT_EQ(r.SubtractRect(&out, {6, -1, 12, 10}), 1);
    EXPECT_TRUE(Same(out, {0, 0, 6, 9}));
    EXPECT_EQ(r.SubtractRect(&out, {-1, 3, 10, 5}), 0) << "inside along the other axis";
    EXPECT_EQ(r.SubtractRect(&out, {-1, 20, 10, 30}), 0) << "misses it";
}

}  // namespace
