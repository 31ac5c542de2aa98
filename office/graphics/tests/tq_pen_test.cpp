// The base pen: how it is made and remade, the widths its line styles need, and the arrow
// heads' sizes and line shortening by kind, size, width and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "ebase/tq_units.h"
#include "graphics/tq_pen.h"

namespace {

// The device resolution is engine-wide: each test that sets it puts it back.
class ResolutionScope {
public:
    explicit ResolutionScope(int32_t dpi) : saved_(gnFennikResolution) { gnFennikResolution = dpi; }
    ~ResolutionScope() { gnFennikResolution = saved_; }
    ResolutionScope(const ResolutionScope&) = delete;
    ResolutionScope& operator=(const ResolutionScope&) = delete;

private:
    int32_t saved_;
};

TEST(TqPen, MadeAndRemade)
{
    TqPen plain;
    EXPECT_EQ(plain.getColor(), 0u);
    EXPECT_EQ(plain.style, 1);
    EXPECT_EQ(plain.lineStyle, 1);
    EXPECT_EQ(plain.width, 1);
    EXPECT_EQ(plain.effectiveWidth, 1);
    EXPECT_EQ(plain.alpha, 255);
    EXPECT_EQ(plain.lineCap, 0);
    EXPECT_EQ(plain.lineJoin, 0);
    EXPECT_EQ(plain.scale, 100);
    EXPECT_FALSE(plain.isHasHeadArrow() || plain.isHasTailArrow());

    for (int32_t w : {0, -5}) {
        TqPen thin(2, w, 0x00102030u);
        EXPECT_EQ(thin.width, 1) << w;
        EXPECT_EQ(thin.effectiveWidth, 1) << w;
    }
    TqPen byBytes(3, 4, 0x30, 0x20, 0x10);
    EXPECT_EQ(byBytes.getColor(), 0x00102030u);
    EXPECT_EQ(byBytes.style, 3);

    // Remaking drops arrows, scale and pattern, keeps the line style.
    static const uint8_t bits[8] = {0xAA};
    TqPen pen(1, 2, 0u);
    pen.setLineStyle(2);
    pen.headArrow = {1, 5};
    pen.tailArrow = {2, 1};
    pen.scale = 250;
    pen.pattern = bits;
    pen.createPen(255, 0, 0x44, 0x55, 0x66);
    EXPECT_EQ(pen.style, 255);
    EXPECT_EQ(pen.getColor(), 0x00665544u);
    EXPECT_EQ(pen.width, 1);
    EXPECT_EQ(pen.effectiveWidth, 1);
    EXPECT_EQ(pen.lineStyle, 2);
    EXPECT_EQ(pen.pattern, nullptr);
    EXPECT_EQ(pen.getHeadArrow(), nullptr);
    EXPECT_EQ(pen.getTailArrow(), nullptr);
    EXPECT_EQ(pen.scale, 100);

    EXPECT_EQ(pen.setColor(0x00ABCDEFu), 0x00665544u);
    EXPECT_EQ(pen.setColor(1, 2, 3), 0x00ABCDEFu);
}

TEST(TqPen, PatternPenNeedsBitsOfTwoByTwo)
{
    static const uint8_t bits[8] = {0x55};
    struct Row {
        const uint8_t* bits;
        int32_t w, h;
        int result;
    } rows[] = {
        {nullptr, 8, 8, 0}, {bits, 1, 8, 0}, {bits, 8, 1, 0}, {bits, -8, 8, 0}, {bits, 2, 2, 1}, {bits, 8, 8, 1},
    };
    for (const Row& row : rows) {
        TqPen pen(4, 3, 0x000000FFu);
        pen.tailArrow = {3, 3};
        int result = pen.createPatternPen(0, row.bits, 0x0000FF00u, 0x00FF0000u, row.w, row.h);
        EXPECT_EQ(result, row.result) << row.w << "x" << row.h;
        if (result == 0) {
            EXPECT_EQ(pen.style, 4);
            EXPECT_EQ(pen.width, 3);
            EXPECT_EQ(pen.getColor(), 0x000000FFu);
            EXPECT_EQ(pen.pattern, nullptr);
            EXPECT_TRUE(pen.isHasTailArrow());
        } else {
            EXPECT_EQ(pen.style, 1);
            EXPECT_EQ(pen.width, 1);
            EXPECT_EQ(pen.getColor(), 0x0000FF00u);
            EXPECT_EQ(pen.pattern, bits);
            EXPECT_FALSE(pen.isHasTailArrow());
            pen.clearPattern();
            EXPECT_EQ(pen.pattern, nullptr);
        }
    }
}

TEST(TqPen, LineStyleWidens)
{
    struct Row {
        int32_t width;
        int8_t kind;
        int32_t effective;
    } rows[] = {
        {1, 1, 1}, {2, 2, 3}, {3, 2, 3}, {5, 2, 5}, {3, 3, 4}, {4, 3, 4},  {2, 4, 4},
        {9, 4, 9}, {4, 5, 6}, {7, 5, 7}, {2, 7, 2}, {2, 0, 2}, {2, -1, 2},
    };
    for (const Row& row : rows) {
        TqPen pen(1, row.width, 0u);
        pen.setLineStyle(row.kind);
        EXPECT_EQ(pen.lineStyle, row.kind);
        EXPECT_EQ(pen.effectiveWidth, row.effective) << "width " << row.width << " kind " << int{row.kind};
    }
    // An unknown kind keeps what an earlier one set; single goes back to the width.
    TqPen pen(1, 2, 0u);
    pen.setLineStyle(5);
    pen.setLineStyle(9);
    EXPECT_EQ(pen.effectiveWidth, 6);
    pen.setLineStyle(1);
    EXPECT_EQ(pen.effectiveWidth, 2);
}

TEST(TqPen, ScaleFollowsResolution)
{
    struct Row {
        int32_t dpi;
        int32_t percent;
        int32_t scale;
    } rows[] = {
        {96, 100, 100},
        {160, 100, 166},
        {240, 50, 125},
        {72, 100, 75},
        {0, 100, 100},  // resolution not yet known
        {160, INT32_MAX, INT32_MAX},
        {160, INT32_MIN, INT32_MIN},
    };
    for (const Row& row : rows) {
        ResolutionScope dpi(row.dpi);
        TqPen pen;
        pen.setScleFact(row.percent);
        EXPECT_EQ(pen.scale, row.scale) << row.dpi << " dpi, " << row.percent;
        pen.clearArrow();
        EXPECT_EQ(pen.scale, 100);
    }
}

TEST(TqPen, ArrowPresenceNeedsKindAndSize)
{
    TqPen pen;
    struct Row {
        _tagLOGARROW arrow;
        bool present;
    } rows[] = {{{0, 0}, false}, {{1, 0}, false}, {{0, 5}, false}, {{1, 5}, true}, {{9, 12}, true}};
    for (const Row& row : rows) {
        pen.headArrow = row.arrow;
        pen.tailArrow = {0, 0};
        EXPECT_EQ(pen.isHasHeadArrow(), row.present);
        EXPECT_EQ(pen.getHeadArrow() == &pen.headArrow, row.present);
        EXPECT_EQ(pen.getTailArrow(), nullptr);
        std::swap(pen.headArrow, pen.tailArrow);
        EXPECT_EQ(pen.isHasTailArrow(), row.present);
        EXPECT_EQ(pen.getTailArrow() == &pen.tailArrow, row.present);
    }
}

TEST(TqPen, ArrowLineWidth)
{
    struct Row {
        int32_t effective;
        int32_t scale;
        uint8_t kind;
        double c;
    } rows[] = {
        {1, 100, 1, 3}, {2, 100, 1, 3}, {3, 100, 1, 3},     {1, 100, 2, 2.4}, {2, 100, 2, 2.4},
        {3, 100, 2, 3}, {1, 200, 1, 6}, {1, 166, 2, 3.984}, {2, 50, 1, 1.5},  {4, 300, 5, 4},
    };
    for (const Row& row : rows) {
        TqPen pen;
        pen.effectiveWidth = row.effective;
        pen.scale = row.scale;
        EXPECT_DOUBLE_EQ(pen.getArrowLineWidth(row.kind), row.c)
            << "width " << row.effective << " scale " << row.scale << " kind " << int{row.kind};
    }
}

TEST(TqPen, ArrowInfoByKindAndSize)
{
    struct Row {
        int32_t effective;
        _tagLOGARROW arrow;
        double length, halfWidth, cut, result;
    } rows[] = {
        {1, {1, 5}, 9, 4.5, 9, 8},                  // medium both ways: c = 3
        {1, {1, 1}, 6, 3, 6, 5},                    // small
        {1, {1, 9}, 14, 7, 14, 13},                 // large
        {1, {1, 3}, 14, 3, 14, 13},                 // narrow and long
        {1, {1, 7}, 6, 7, 6, 5},                    // wide and short
        {1, {2, 1}, 4.8, 2.4, 2.4, 2.4},            // open head: c = 2.4
        {6, {2, 5}, 18, 9, 6, 6},                   // open head on a wide line
        {10, {3, 9}, 140.0 / 3, 70.0 / 3, 30, 29},  // notched: cut by length class
        {10, {3, 1}, 20, 10, 10, 9},
        {10, {3, 2}, 30, 10, 20, 19},
        {1, {4, 3}, 7, 3, 7, 0},  // diamond: never shortens
        {1, {4, 8}, 4.5, 7, 4.5, 0},
        {1, {5, 5}, 4.5, 4.5, 4.5, 0},  // ellipse
        {1, {6, 5}, 0, 0, 0, 0},        // unknown kind
        {1, {0, 5}, 0, 0, 0, 0},
        {1, {1, 0}, 0, 0, 0, 0},  // unknown size
        {1, {1, 10}, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        TqPen pen;
        pen.effectiveWidth = row.effective;
        double length = -1, halfWidth = -1, cut = -1;
        double result = pen.getArrowInfo(&row.arrow, &length, &halfWidth, &cut);
        std::string what = "kind " + std::to_string(row.arrow.kind) + " size " + std::to_string(row.arrow.size);
        EXPECT_NEAR(length, row.length, 1e-9) << what;
        EXPECT_NEAR(halfWidth, row.halfWidth, 1e-9) << what;
        EXPECT_NEAR(cut, row.cut, 1e-9) << what;
        EXPECT_NEAR(result, row.result, 1e-9) << what;
        // Outputs are optional; the result does not depend on them.
        EXPECT_NEAR(pen.getArrowInfo(&row.arrow, nullptr, nullptr, nullptr), row.result, 1e-9) << what;
    }
    TqPen pen;
    EXPECT_EQ(pen.getArrowInfo(static_cast<const _tagLOGARROW*>(nullptr), nullptr, nullptr, nullptr), 0);
}

TEST(TqPen, ArrowInfoOfHeadOrTail)
{
    TqPen pen;
    pen.headArrow = {1, 5};
    pen.tailArrow = {2, 1};
    double length = 0;
    EXPECT_DOUBLE_EQ(pen.getArrowInfo(true, &length, nullptr, nullptr), 8);
    EXPECT_DOUBLE_EQ(length, 9);
    EXPECT_DOUBLE_EQ(pen.getArrowInfo(false, &length, nullptr, nullptr), 2.4);
    EXPECT_DOUBLE_EQ(length, 4.8);
}

// A head under a pixel long (a small scale) shortens the line by nothing rather than
// pushing its end past the tip.
TEST(TqPen, TinyHeadNeverLengthensTheLine)
{
    TqPen pen;
    pen.scale = 10;
    for (uint8_t kind : {1, 3}) {
        _tagLOGARROW arrow{kind, 1};
        double cut = 0;
        EXPECT_EQ(pen.getArrowInfo(&arrow, nullptr, nullptr, &cut), 0) << int{kind};
        EXPECT_GT(cut, 0) << int{kind};
    }
    pen.scale = 0;
    _tagLOGARROW arrow{1, 5};
    EXPECT_EQ(pen.getArrowInfo(&arrow, nullptr, nullptr, nullptr), 0);
}

}  // namespace
