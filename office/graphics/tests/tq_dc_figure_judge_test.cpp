// Figures drawn by the drawing context against cairo A8 masks of the same geometry, one
// Python process for the table: masks cut at half coverage overlap by IoU >= 0.995 and
// coverage differs by at most a quarter more than a pixel from any edge. Strokes are drawn
// at gamma 0 and cairo strokes with miter limit 2. Curves are given to cairo as their exact
// geometry, flattened a hundred times finer than the context flattens them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "shapes_fixture.h"

namespace {

using coverage_testing::CairoFigure;
using Points = std::vector<tagBDPoint>;

constexpr int kFigureSize = 96;
constexpr double kPi = 3.14159265358979323846;

// The ellipse of a box from start to end degrees, counter-clockwise on the screen when ccw.
Points EllipseArc(double left, double top, double right, double bottom, double start, double end, bool ccw)
{
    const double rx = (right - left) / 2;
    const double ry = (bottom - top) / 2;
    const double cx = left + rx;
    const double cy = top + ry;
    double sweep = ccw ? end - start : start - end;
    sweep = std::fmod(sweep, 360.0);
    if (sweep < 0) {
        sweep += 360;
    }
    const int steps = std::max(2, static_cast<int>(sweep * 4));
    Points out;
    for (int i = 0; i <= steps; ++i) {
        const double degrees = start + (ccw ? 1 : -1) * sweep * i / steps;
        const double a = degrees * kPi / 180;
        out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return out;
}

Points Bezier(const std::vector<tagBPoint>& p)
{
    Points out{{static_cast<double>(p[0].x), static_cast<double>(p[0].y)}};
    for (size_t s = 0; s + 3 < p.size(); s += 3) {
        for (int i = 1; i <= 400; ++i) {
            const double t = i / 400.0;
            const double u = 1 - t;
            const double a = u * u * u;
            const double b = 3 * u * u * t;
            const double c = 3 * u * t * t;
            const double d = t * t * t;
            out.push_back({a * p[s].x + b * p[s + 1].x + c * p[s + 2].x + d * p[s + 3].x,
                           a * p[s].y + b * p[s + 1].y + c * p[s + 2].y + d * p[s + 3].y});
        }
    }
    return out;
}

Points Of(const std::vector<tagBPoint>& p)
{
    Points out;
    for (const tagBPoint& q : p) {
        out.push_back({static_cast<double>(q.x), static_cast<double>(q.y)});
    }
    return out;
}

CairoFigure& Trace(CairoFigure& figure, const Points& points, bool closed)
{
    figure.moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        figure.lineTo(points[i].x, points[i].y);
    }
    if (closed) {
        figure.close();
    }
    return figure;
}

// Turned by degrees (clockwise on the screen) about a centre, or mirrored left to right.
Points Turned(Points points, double cx, double cy, double degrees)
{
    const double a = degrees * kPi / 180;
    for (tagBDPoint& p : points) {
        const double x = p.x - cx;
        const double y = p.y - cy;
        p = {cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
    }
    return points;
}
Points Mirrored(Points points, double cx)
{
    for (tagBDPoint& p : points) {
        p.x = 2 * cx - p.x;
    }
    return points;
}

// A rounded rectangle: quarter ellipses of radii rx, ry in the corners of the box.
Points RoundedBox(double left, double top, double right, double bottom, double rx, double ry)
{
    Points out;
    const auto corner = [&](double cx, double cy, double from) {
        const Points q = EllipseArc(cx - rx, cy - ry, cx + rx, cy + ry, from, from + 90, true);
        out.insert(out.end(), q.begin(), q.end());
    };
    corner(right - rx, top + ry, 0);
    corner(left + rx, top + ry, 90);
    corner(left + rx, bottom - ry, 180);
    corner(right - rx, bottom - ry, 270);
    return out;
}

std::vector<tagBPoint> Star(double cx, double cy, double r)
{
    std::vector<tagBPoint> out;
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 4 * kPi / 5;
        out.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                       static_cast<int32_t>(std::lround(cy + r * std::sin(a)))});
    }
    return out;
}

class TqDCFigureJudge : public shapes_testing::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        Bind(kFigureSize, kFigureSize);
    }

    struct Row {
        std::string why;
        std::function<void()> draw;
        CairoFigure cairo;
    };

    // Every row drawn from the same starting state, to be judged in one process.
    coverage_testing::MaskJudge Drawn(const std::vector<Row>& rows)
    {
        coverage_testing::MaskJudge judge;
        for (const Row& row : rows) {
            Reset();
            row.draw();
            coverage_testing::Grid grid;
            grid.width = kFigureSize;
            grid.height = kFigureSize;
            grid.alpha = Inks();
            judge.addStoredRgb565(row.why, grid, row.cairo);
        }
        return judge;
    }

    void Judge(const std::vector<Row>& rows) { Drawn(rows).expectAllMatch(Scratch("")); }

    // Every row is a figure a little wrong: the judge must reject each.
    void ExpectAllRejected(const std::vector<Row>& rows)
    {
        const std::vector<coverage_testing::Verdict> verdicts = Drawn(rows).judge(Scratch(""));
        ASSERT_EQ(verdicts.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(verdicts[i].iou < 0.995 || verdicts[i].farDifference > 64)
                << rows[i].why << ": IoU " << verdicts[i].iou << ", far difference " << verdicts[i].farDifference;
        }
    }

    void Reset()
    {
        UsePen(1, 1);
        pen->setLineStyle(1);
        pen->headArrow = {0, 0};
        pen->tailArrow = {0, 0};
        brush->createSolidBrush(0u);
        dc->polyFillMode = 1;
        dc->rotationAngle = 0;
        dc->flipMode = 0;
        dc->arcDirection = 1;
        dc->clearFigureClipBox();
        Clear();
    }
    void Outline(int32_t width, uint8_t cap = 0)
    {
        UsePen(1, width, cap);
        UseNullBrush();
    }
};

TEST_F(TqDCFigureJudge, FillsMatchCairo)
{
    const std::vector<tagBPoint> star = Star(48, 50, 40);
    const std::vector<tagBPoint> bezier = {{10, 80}, {20, 5}, {60, 5}, {50, 50}, {40, 95}, {90, 80}, {86, 20}};
    tagBPoint sets[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}, {35, 35}, {85, 35}, {85, 85}, {35, 85}};
    unsigned short counts[] = {4, 4};
    CairoFigure twoSquares;
    Trace(twoSquares, Of({{10, 10}, {60, 10}, {60, 60}, {10, 60}}), true);
    Trace(twoSquares, Of({{35, 35}, {85, 35}, {85, 85}, {35, 85}}), true).fillEvenOdd();

    std::vector<Row> rows;
    rows.push_back({"even-odd star",
                    [&] {
                        UseNullPen();
                        dc->polyFillMode = 0;
                        dc->fillPolygon(const_cast<tagBPoint*>(star.data()), 5);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Of(star), true).fillEvenOdd();
    rows.push_back({"non-zero star",
                    [&] {
                        UseNullPen();
                        dc->fillPolygon(const_cast<tagBPoint*>(star.data()), 5);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Of(star), true).fill();
    rows.push_back({"poly-polygon, even-odd overlap",
                    [&] {
                        UseNullPen();
                        dc->polyFillMode = 0;
                        dc->fillPolyPolygon(sets, counts, 2);
                    },
                    twoSquares});
    rows.push_back({"ellipse",
                    [&] {
                        UseNullPen();
                        dc->fillEllipse(8, 20, 88, 76);
                    },
                    CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 40, 28).fill();
    rows.push_back({"circle turned",
                    [&] {
                        UseNullPen();
                        dc->rotationAngle = 30;
                        dc->fillEllipse(8, 20, 88, 76);
                    },
                    CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 40, 28, 30 * kPi / 180).fill();
    rows.push_back({"rounded rectangle",
                    [&] {
                        UseNullPen();
                        dc->fillRoundRect(10, 20, 86, 80, 30, 20);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, RoundedBox(10, 20, 86, 80, 15, 10), true).fill();
    rows.push_back({"chord",
                    [&] {
                        UseNullPen();
                        dc->fillArc(10, 10, 86, 86, 30, 200);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, EllipseArc(10, 10, 86, 86, 30, 200, true), true).fill();
    rows.push_back({"pie",
                    [&] {
                        UseNullPen();
                        dc->fillPie(10, 16, 86, 80, 100, 10);
                    },
                    CairoFigure()});
    {
        Points p = EllipseArc(10, 16, 86, 80, 100, 10, true);
        p.push_back({48, 48});
        Trace(rows.back().cairo, p, true).fill();
    }
    rows.push_back({"pie clockwise",
                    [&] {
                        UseNullPen();
                        dc->arcDirection = 0;
                        dc->fillPie(10, 16, 86, 80, 100, 10);
                    },
                    CairoFigure()});
    {
        Points p = EllipseArc(10, 16, 86, 80, 100, 10, false);
        p.push_back({48, 48});
        Trace(rows.back().cairo, p, true).fill();
    }
    rows.push_back({"Bezier chain",
                    [&] {
                        UseNullPen();
                        dc->fillPolyBezier(const_cast<tagBPoint*>(bezier.data()), 7);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Bezier(bezier), true).fill();
    rows.push_back({"rectangle turned by 30 degrees",
                    [&] {
                        UseNullPen();
                        dc->rotationAngle = 30;
                        dc->fillRect(20, 30, 76, 66);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Turned(Of({{20, 30}, {76, 30}, {76, 66}, {20, 66}}), 48, 48, 30), true).fill();
    Judge(rows);
}

TEST_F(TqDCFigureJudge, StrokesMatchCairo)
{
    // Turns of about 90 degrees: every miter stays within the limit of 2.
    const std::vector<tagBPoint> zigzag = {{12, 70}, {36, 30}, {64, 50}, {86, 20}};
    const std::vector<tagBPoint> bezier = {{10, 80}, {20, 5}, {60, 5}, {50, 50}, {40, 95}, {90, 80}, {86, 20}};
    const std::vector<tagBPoint> quad = {{80, 60}, {36, 80}, {16, 36}, {60, 16}};
    std::vector<Row> rows;
    for (int width : {1, 2, 5, 12, 20}) {
        rows.push_back({"ellipse outline " + std::to_string(width),
                        [=, this] {
                            Outline(width);
                            dc->frameEllipse(20, 24, 76, 72);
                        },
                        CairoFigure()});
        rows.back().cairo.ellipse(48, 48, 28, 24).stroke(width, 0);
    }
    for (int width : {1, 3, 8}) {
        rows.push_back({"quadrilateral outline " + std::to_string(width),
                        [=, this, &quad] {
                            Outline(width);
                            dc->framePolygon(const_cast<tagBPoint*>(quad.data()), 4);
                        },
                        CairoFigure()});
        Trace(rows.back().cairo, Of(quad), true).stroke(width, 0);
    }
    for (uint8_t cap : {0, 1, 2}) {
        for (int width : {1, 6, 14}) {
            const std::string tag = " cap " + std::to_string(cap) + " width " + std::to_string(width);
            rows.push_back({"polyline" + tag,
                            [=, this, &zigzag] {
                                Outline(width, cap);
                                dc->polyline(const_cast<tagBPoint*>(zigzag.data()), 4);
                            },
                            CairoFigure()});
            Trace(rows.back().cairo, Of(zigzag), false).stroke(width, cap);
            rows.push_back({"arc" + tag,
                            [=, this] {
                                Outline(width, cap);
                                dc->frameArc(16, 16, 80, 80, 20, 250);
                            },
                            CairoFigure()});
            Trace(rows.back().cairo, EllipseArc(16, 16, 80, 80, 20, 250, true), false).stroke(width, cap);
        }
    }
    rows.push_back({"Bezier outline, round caps",
                    [&] {
                        Outline(4, 2);
                        dc->framePolyBezier(const_cast<tagBPoint*>(bezier.data()), 7);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Bezier(bezier), false).stroke(4, 2);
    rows.push_back({"pie outline",
                    [&] {
                        Outline(3);
                        dc->framePie(10, 16, 86, 80, 100, 10);
                    },
                    CairoFigure()});
    {
        Points p = EllipseArc(10, 16, 86, 80, 100, 10, true);
        p.push_back({48, 48});
        Trace(rows.back().cairo, p, true).stroke(3, 0);
    }
    rows.push_back({"dashed polyline",
                    [&] {
                        Outline(4);
                        pen->style = 4;
                        dc->polyline(const_cast<tagBPoint*>(zigzag.data()), 4);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Of(zigzag), false).stroke(4, 0, {16, 8});
    rows.push_back({"dashed ellipse",
                    [&] {
                        Outline(2);
                        pen->style = 2;
                        dc->frameEllipse(20, 24, 76, 72);
                    },
                    CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 28, 24).stroke(2, 0, {2, 2});
    // Compound lines: sub-lines on the left-hand normal (-dy, dx) of the direction of travel.
    struct Compound {
        int8_t kind;
        int width;
        std::vector<std::pair<double, double>> subs;  // offset, width
    };
    const Compound compounds[] = {
        {2, 12, {{4, 4}, {-4, 4}}},
        {3, 16, {{6, 4}, {-4, 8}}},
        {5, 18, {{9, 3}, {0, 6}, {-9, 3}}},
    };
    for (const Compound& c : compounds) {
        rows.push_back({"compound line kind " + std::to_string(c.kind),
                        [=, this] {
                            Outline(c.width);
                            pen->setLineStyle(c.kind);
                            dc->drawLine(14, 70, 80, 30);
                        },
                        CairoFigure()});
        const double dx = 80 - 14;
        const double dy = 30 - 70;
        const double len = std::hypot(dx, dy);
        for (const auto& [offset, width] : c.subs) {
            const double nx = -dy / len * offset;
            const double ny = dx / len * offset;
            rows.back().cairo.moveTo(14 + nx, 70 + ny).lineTo(80 + nx, 30 + ny).stroke(width, 0);
        }
    }
    // Closed figures: sub-figures grown by each offset (outwards for a positive one), the
    // thick line of kinds 3 and 4 inside and outside. Even widths at whole offsets keep
    // the axis-parallel sides on whole pixels, where the stroker snaps them anyway.
    const Compound closedCompounds[] = {
        {2, 12, {{4, 4}, {-4, 4}}},
        {3, 10, {{2, 4}, {-4, 2}}},
        {4, 10, {{4, 2}, {-2, 4}}},
        {5, 12, {{6, 2}, {0, 4}, {-6, 2}}},
    };
    for (const Compound& c : closedCompounds) {
        const std::string kind = " kind " + std::to_string(c.kind);
        const auto compound = [=, this] {
            Outline(c.width);
            pen->setLineStyle(c.kind);
        };
        rows.push_back({"compound rectangle" + kind,
                        [=, this] {
                            compound();
                            dc->frameRect(26, 22, 70, 74);
                        },
                        CairoFigure()});
        for (const auto& [o, width] : c.subs) {
            Trace(rows.back().cairo, Points{{26 - o, 22 - o}, {70 + o, 22 - o}, {70 + o, 74 + o}, {26 - o, 74 + o}},
                  true)
                .stroke(width, 0);
        }
        rows.push_back({"compound ellipse" + kind,
                        [=, this] {
                            compound();
                            dc->frameEllipse(20, 24, 76, 72);
                        },
                        CairoFigure()});
        for (const auto& [o, width] : c.subs) {
            rows.back().cairo.ellipse(48, 48, 28 + o, 24 + o).stroke(width, 0);
        }
        rows.push_back({"compound rounded rectangle" + kind,
                        [=, this] {
                            compound();
                            dc->frameRoundRect(22, 24, 74, 72, 24, 16);
                        },
                        CairoFigure()});
        for (const auto& [o, width] : c.subs) {
            Trace(rows.back().cairo,
                  RoundedBox(22 - o, 24 - o, 74 + o, 72 + o, std::max(12 + o, 0.0), std::max(8 + o, 0.0)), true)
                .stroke(width, 0);
        }
        rows.push_back({"compound arc" + kind,
                        [=, this] {
                            compound();
                            dc->frameArc(20, 20, 76, 76, 20, 250);
                        },
                        CairoFigure()});
        for (const auto& [o, width] : c.subs) {
            Trace(rows.back().cairo, EllipseArc(20 - o, 20 - o, 76 + o, 76 + o, 20, 250, true), false).stroke(width, 0);
        }
    }
    rows.push_back({"rectangle outline turned by 30 degrees",
                    [&] {
                        Outline(4);
                        dc->rotationAngle = 30;
                        dc->frameRect(24, 30, 72, 66);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Turned(Of({{24, 30}, {72, 30}, {72, 66}, {24, 66}}), 48, 48, 30), true).stroke(4, 0);
    rows.push_back({"arc flipped left to right",
                    [&] {
                        Outline(5, 2);
                        dc->flipMode = 1;
                        dc->setFigureClipBox(0, 0, kFigureSize, kFigureSize);
                        dc->frameArc(16, 16, 70, 80, 20, 250);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, Mirrored(EllipseArc(16, 16, 70, 80, 20, 250, true), kFigureSize / 2.0), false)
        .stroke(5, 2);
    rows.push_back({"polyline turned and flipped",
                    [&] {
                        Outline(6, 1);
                        dc->flipMode = 3;
                        dc->rotationAngle = 45;
                        dc->setFigureClipBox(0, 0, kFigureSize, kFigureSize);
                        dc->polyline(const_cast<tagBPoint*>(zigzag.data()), 4);
                    },
                    CairoFigure()});
    {
        Points p = Of(zigzag);
        for (tagBDPoint& q : p) {
            q = {kFigureSize - q.x, kFigureSize - q.y};
        }
        Trace(rows.back().cairo, Turned(p, kFigureSize / 2.0, kFigureSize / 2.0, 45), false).stroke(6, 1);
    }
    Judge(rows);
}

// The judge is no rubber stamp: with its RGB565 tolerance it still tells a figure a pixel
// off, a pie the other way round or a stroke a pixel thin from the right one.
TEST_F(TqDCFigureJudge, NearMissesAreRejected)
{
    std::vector<Row> rows;
    rows.push_back({"ellipse a pixel to the right",
                    [&] {
                        UseNullPen();
                        dc->fillEllipse(9, 20, 89, 76);
                    },
                    CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 40, 28).fill();
    rows.push_back({"pie the other way round",
                    [&] {
                        UseNullPen();
                        dc->arcDirection = 0;
                        dc->fillPie(10, 16, 86, 80, 100, 10);
                    },
                    CairoFigure()});
    {
        Points p = EllipseArc(10, 16, 86, 80, 100, 10, true);
        p.push_back({48, 48});
        Trace(rows.back().cairo, p, true).fill();
    }
    rows.push_back({"ellipse outline a pixel thin",
                    [&] {
                        Outline(4);
                        dc->frameEllipse(20, 24, 76, 72);
                    },
                    CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 28, 24).stroke(5, 0);
    rows.push_back({"square cap instead of butt",
                    [&] {
                        Outline(8, 1);
                        dc->frameArc(16, 16, 80, 80, 20, 250);
                    },
                    CairoFigure()});
    Trace(rows.back().cairo, EllipseArc(16, 16, 80, 80, 20, 250, true), false).stroke(8, 0);
    ExpectAllRejected(rows);
}

}  // namespace
