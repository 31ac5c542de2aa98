// Lines, polylines, Bezier chains and arcs with arrow heads: the stroke stops short of each
// head, so nothing of it shows between a head's base and its tip beyond what the head
// itself covers.
#include <gtest/gtest.h>

#include <agg_scanline_u.h>

#include <cmath>
#include <functional>
#include <string>

#include "coverage_fixture.h"
#include "shapes_fixture.h"

namespace {

class TqDCArrows : public shapes_testing::ShapesTest {
protected:
    // The ink of the head alone at the tip, aimed from `aim`.
    std::vector<int> HeadAlone(const _tagLOGARROW& arrow, const tagBDPoint& tip, const tagBDPoint& aim)
    {
        Clear();
        agg::trans_affine identity;
        dc->addArrowPath(&arrow, identity, aim.x - tip.x, aim.y - tip.y, tip.x, tip.y);
        agg::scanline_u8 sl;
        dc->frameFigure(sl);
        return Inks();
    }

    // Between the tip and a pixel and a half short of the base (the notch of a notched
    // head; and beyond the tip), the figure shows no more ink than its head alone.
    void ExpectNothingPastTheBase(const std::string& what, const std::function<void()>& draw, const _tagLOGARROW& arrow,
                                  const tagBDPoint& tip, const tagBDPoint& aim)
    {
        double base = 0;
        pen->getArrowInfo(&arrow, nullptr, nullptr, &base);
        const std::vector<int> head = HeadAlone(arrow, tip, aim);
        Clear();
        draw();
        const std::vector<int> figure = Inks();
        const double axisLength = std::hypot(aim.x - tip.x, aim.y - tip.y);
        const double ux = (aim.x - tip.x) / axisLength;
        const double uy = (aim.y - tip.y) / axisLength;
        int worst = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double along = (x + 0.5 - tip.x) * ux + (y + 0.5 - tip.y) * uy;
                if (along < base - 1.5) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    worst = std::max(worst, figure[i] - head[i]);
                }
            }
        }
        EXPECT_LE(worst, 8) << what << ": stroke ink between the head's base and its tip";
    }

    static constexpr int width = 100;
    static constexpr int height = 80;
};

TEST_F(TqDCArrows, StrokesStopShortOfTheirHeads)
{
    Bind(width, height);
    UsePen(1, 6);
    for (uint8_t kind : {1, 3}) {
        const _tagLOGARROW arrow{kind, 1};
        pen->clearArrow();
        pen->headArrow = arrow;
        const std::string name = "kind " + std::to_string(kind);

        ExpectNothingPastTheBase(name + " slanted line", [&] { dc->drawLine(10, 10, 85, 60); }, arrow, {85, 60},
                                 {10, 10});
        ExpectNothingPastTheBase(name + " level line", [&] { dc->drawLine(10, 40, 85, 40); }, arrow, {85, 40},
                                 {10, 40});

        tagBPoint corner[] = {{10, 60}, {60, 60}, {60, 10}};
        ExpectNothingPastTheBase(name + " polyline", [&] { dc->polyline(corner, 3); }, arrow, {60, 10}, {60, 60});

        tagBPoint chain[] = {{10, 30}, {30, 36}, {50, 36}, {60, 30}, {70, 24}, {80, 27}, {90, 30}};
        // The last segment's controls lie on the line to its end, so it ends straight.
        chain[5] = {80, 30};
        chain[4] = {70, 30};
        ExpectNothingPastTheBase(name + " Bezier", [&] { dc->polyBezier(chain, 7); }, arrow, {90, 30}, {60, 30});

        // A quarter arc ending at (50, 10): the head is aimed from its chord cut.
        double cut = 0;
        pen->getArrowInfo(&arrow, nullptr, nullptr, &cut);
        const double radius = 60;
        const double back = 2 * std::asin(cut / (2 * radius));
        const tagBDPoint aim{50 + radius * std::sin(back), 70 - radius * std::cos(back)};
        ExpectNothingPastTheBase(
            name + " arc", [&] { dc->frameArc(-10, 10, 110, 130, 0, 90); }, arrow, {50, 10}, aim);
    }

    // The tail is shortened too.
    pen->clearArrow();
    pen->tailArrow = {1, 1};
    ExpectNothingPastTheBase("tail", [&] { dc->drawLine(15, 70, 85, 15); }, {1, 1}, {15, 70}, {85, 15});
}

// A slanted line with each head kind against cairo: the stroke from the tail to the point
// the head's shortening leaves, and the head's shape at the tip.
TEST_F(TqDCArrows, LinesWithEachHeadMatchCairo)
{
    Bind(width, height);
    UsePen(1, 5);
    const tagBDPoint tail{12, 70};
    const tagBDPoint tip{88, 18};
    const double length = std::hypot(tip.x - tail.x, tip.y - tail.y);
    const double ux = (tail.x - tip.x) / length;
    const double uy = (tail.y - tip.y) / length;
    // A point of the head's frame (x back along the line, y across it) on the device.
    auto at = [&](double x, double y) { return tagBDPoint{tip.x + x * ux - y * uy, tip.y + x * uy + y * ux}; };
    coverage_testing::MaskJudge judge;
    // Large heads (a figure of a few hundred pixels has too few edge pixels for the IoU to
    // tell rounding from error); size 8 keeps the open head's turn inside the miter limit.
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        const _tagLOGARROW arrow{kind, 8};
        pen->clearArrow();
        pen->headArrow = arrow;
        Clear();
        dc->drawLine(static_cast<int32_t>(tail.x), static_cast<int32_t>(tail.y), static_cast<int32_t>(tip.x),
                     static_cast<int32_t>(tip.y));
        coverage_testing::Grid grid{width, height, Inks()};

        double headLength = 0;
        double halfWidth = 0;
        double cut = 0;
        const double offset = pen->getArrowInfo(&arrow, &headLength, &halfWidth, &cut);
        const tagBDPoint end = at(offset, 0);
        coverage_testing::CairoFigure cairo;
        cairo.moveTo(tail.x, tail.y).lineTo(end.x, end.y).stroke(5, 0);
        auto polygon = [&](std::initializer_list<tagBDPoint> frame) {
            bool first = true;
            for (const tagBDPoint& p : frame) {
                const tagBDPoint q = at(p.x, p.y);
                first ? cairo.moveTo(q.x, q.y) : cairo.lineTo(q.x, q.y);
                first = false;
            }
            cairo.close().fill();
        };
        switch (kind) {
            case 1: polygon({{0, 0}, {headLength, -halfWidth}, {headLength, halfWidth}}); break;
            case 2: {
                const double base = pen->getArrowLineWidth(2);
                const tagBDPoint a = at(base + headLength, -halfWidth);
                const tagBDPoint b = at(base, 0);
                const tagBDPoint c = at(base + headLength, halfWidth);
                cairo.moveTo(a.x, a.y).lineTo(b.x, b.y).lineTo(c.x, c.y).stroke(pen->effectiveWidth, 2);
                break;
            }
            case 3: polygon({{0, 0}, {headLength, -halfWidth}, {cut, 0}, {headLength, halfWidth}}); break;
            case 4: polygon({{-headLength, 0}, {0, -halfWidth}, {headLength, 0}, {0, halfWidth}}); break;
            default: cairo.ellipse(tip.x, tip.y, headLength, halfWidth, std::atan2(uy, ux)).fill(); break;
        }
        judge.addStoredRgb565("head kind " + std::to_string(kind), grid, cairo);
    }
    judge.expectAllMatch(Scratch(""));
}

// Heads that take the whole line draw only themselves.
TEST_F(TqDCArrows, HeadsLongerThanTheLineDrawOnlyTheHeads)
{
    Bind(width, height);
    UsePen(1, 4);
    pen->headArrow = {1, 9};
    pen->tailArrow = {1, 9};
    dc->drawLine(40, 40, 46, 40);
    const std::vector<int> both = Inks();
    Clear();
    agg::trans_affine identity;
    dc->addArrowPath(&pen->headArrow, identity, -6, 0, 46, 40);
    dc->addArrowPath(&pen->tailArrow, identity, 6, 0, 40, 40);
    agg::scanline_u8 sl;
    dc->frameFigure(sl);
    EXPECT_EQ(both, Inks());
}

}  // namespace
