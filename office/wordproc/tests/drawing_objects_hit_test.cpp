// Which pen presses pick a drawing object: points on its outline and a little off it hit,
// points farther than the tolerance miss; filled kinds and image frames are hit over their
// area. The outlines are computed here with the test's own maths, not the code's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "engine_view_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/frame.h"

namespace wordproc_testing {
namespace {

constexpr double kTau = 6.283185307179586;
// The frame every case uses: 6000 x 4000 twips.
const BRect kFrame(10000, 20000, 16000, 24000);

struct Probe {
    double x, y;
    bool hit;
    std::string where;
};

class DrawingHitTest : public base_testing::EngineBase {
protected:
    // A frame of the kind owning the object, filled or not, an image frame or not.
    std::unique_ptr<CFrame> FrameOf(CDrawObj* object, int type, bool filled, bool picture, int32_t width = 20)
    {
        auto frame = std::make_unique<CFrame>();
        frame->m_nType = static_cast<uint8_t>(type);
        frame->m_rcFrame = kFrame;
        if (picture) {
            frame->m_flags[1] |= 0x80;
        }
        object->m_Pen.m_nWidth = width;
        object->m_Pen.m_nColor = 0;
        object->m_Brush.m_nFillType = filled ? 1 : 0;
        object->m_Brush.m_nForeColor = filled ? 0x00336699 : CDrawObj::kNoColour;
        frame->setDrawObj(object);
        return frame;
    }

    static void Check(CFrame* frame, const std::vector<Probe>& probes, const std::string& kind)
    {
        for (const Probe& p : probes) {
            BPoint at(static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y)));
            EXPECT_EQ(frame->getDrawObj()->hitTest(at, frame) != 0, p.hit)
                << kind << ": " << p.where << " (" << at.x << ", " << at.y << ")";
        }
    }
};

// Points along a curve's normal at signed distances (positive outwards).
struct Curve {
    std::function<void(double, double&, double&, double&, double&)> at;  // t -> point, outward normal
};

std::vector<Probe> AlongNormal(const Curve& curve, const std::vector<double>& ts,
                               const std::vector<std::pair<double, bool>>& offsets, const std::string& name)
{
    std::vector<Probe> probes;
    for (double t : ts) {
        double x = 0, y = 0, nx = 0, ny = 0;
        curve.at(t, x, y, nx, ny);
        for (const auto& [d, hit] : offsets) {
            probes.push_back(
                {x + nx * d, y + ny * d, hit, name + " t=" + std::to_string(t) + " d=" + std::to_string(d)});
        }
    }
    return probes;
}

// The ellipse inscribed in `r`, t in turns from 3 o'clock counter-clockwise (y up).
Curve EllipseOf(const BRect& r)
{
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    const double cx = r.left + a, cy = r.top + b;
    return {[=](double t, double& x, double& y, double& nx, double& ny) {
        const double c = std::cos(t * kTau), s = std::sin(t * kTau);
        x = cx + a * c;
        y = cy - b * s;
        nx = c / a;
        ny = -s / b;
        const double n = std::hypot(nx, ny);
        nx /= n;
        ny /= n;
    }};
}

// Straight segment from p to q, t from 0 to 1; the normal turns left of the direction.
Curve SegmentOf(double px, double py, double qx, double qy)
{
    return {[=](double t, double& x, double& y, double& nx, double& ny) {
        x = px + (qx - px) * t;
        y = py + (qy - py) * t;
        const double len = std::hypot(qx - px, qy - py);
        nx = (qy - py) / len;
        ny = -(qx - px) / len;
    }};
}

// On and 100 twips off either side hit; beyond the tolerance by 200 outwards misses.
std::vector<std::pair<double, bool>> NearAndFar(double tolerance)
{
    return {{0, true}, {100, true}, {-100, true}, {tolerance + 200, false}};
}

std::vector<std::pair<double, bool>> Near() { return {{0, true}, {100, true}, {-100, true}}; }

void Append(std::vector<Probe>& to, const std::vector<Probe>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Outside the frame grown by the tolerance every kind misses, at each side and corner.
std::vector<Probe> BeyondTheGrownFrame(double tolerance)
{
    const double t = tolerance + 50;
    const double left = kFrame.left, top = kFrame.top, right = kFrame.right, bottom = kFrame.bottom;
    return {{left - t, 22000, false, "left of the grown frame"},
            {right + t, 22000, false, "right of the grown frame"},
            {13000, top - t, false, "above the grown frame"},
            {13000, bottom + t, false, "below the grown frame"},
            {right + t, bottom + t, false, "beyond the corner"}};
}

TEST_F(DrawingHitTest, LinesAreHitWithinTwiceTheTolerance)
{
    const struct {
        int32_t width;
        BPoint start, end;
        double reach;  // twice the tolerance
        const char* name;
    } rows[] = {
        {100, {0, 0}, {6000, 4000}, 1000, "diagonal, thin: 2 x 500"},
        {2000, {0, 4000}, {6000, 0}, 2000, "rising diagonal, 2000 wide: 2 x 1000"},
        {1001, {0, 2000}, {6000, 2000}, 1000, "horizontal, width 1001: the half truncated"},
        {20, {3000, 4000}, {3000, 0}, 1000, "vertical, drawn upwards"},
    };
    for (const auto& r : rows) {
        auto* line = new CDrawLine();
        line->setCoordinate(r.start, r.end);
        auto frame = FrameOf(line, CFrame::kLine, false, false, r.width);
        const double px = kFrame.left + r.start.x, py = kFrame.top + r.start.y;
        const double qx = kFrame.left + r.end.x, qy = kFrame.top + r.end.y;
        std::vector<Probe> probes = AlongNormal(SegmentOf(px, py, qx, qy), {0.02, 0.25, 0.5, 0.9},
                                                {{0, true},
                                                 {100, true},
                                                 {-100, true},
                                                 {r.reach - 5, true},
                                                 {-(r.reach - 5), true},
                                                 {r.reach + 100, false},
                                                 {-(r.reach + 100), false}},
                                                "segment");
        // Along the line's own direction past either end: the segment's reach stops at its
        // ends, a line has no corner to join.
        const double len = std::hypot(qx - px, qy - py);
        const double ux = (qx - px) / len, uy = (qy - py) / len;
        probes.push_back({qx - ux * 20, qy - uy * 20, true, "just before the end"});
        probes.push_back({qx + ux * 300, qy + uy * 300, false, "just past the end"});
        probes.push_back({px - ux * 300, py - uy * 300, false, "just before the start"});
        probes.push_back({qx + ux * (r.reach + 100), qy + uy * (r.reach + 100), false, "far past the end"});
        Check(frame.get(), probes, r.name);
    }
}

TEST_F(DrawingHitTest, EllipsesByOutlineOrByRegion)
{
    const std::vector<double> ts = {0.0, 0.07, 0.125, 0.25, 0.4, 0.5, 0.63, 0.75, 0.9};
    for (int row = 0; row < 3; ++row) {
        const bool filled = row == 1;
        const bool picture = row == 2;
        auto frame = FrameOf(new CDrawEllipse(), CFrame::kEllipse, filled, picture);
        std::vector<Probe> probes = BeyondTheGrownFrame(500);
        if (!filled && !picture) {
            Append(probes, AlongNormal(EllipseOf(kFrame), ts, NearAndFar(500), "outline"));
            Append(probes, AlongNormal(EllipseOf(kFrame), ts, {{-700, false}}, "inside the outline"));
            probes.push_back({13000, 22000, false, "centre, far from the outline"});
        } else {
            // The elliptic region: inside hits, outside misses even within the grown frame.
            Append(probes, AlongNormal(EllipseOf(kFrame), ts, {{-100, true}, {-1500, true}, {150, false}}, "region"));
            probes.push_back({13000, 22000, true, "centre"});
            probes.push_back({kFrame.left + 200.0, kFrame.top + 200.0, false, "frame corner outside the ellipse"});
        }
        Check(frame.get(), probes, filled ? "filled ellipse" : picture ? "ellipse in an image frame" : "ellipse");
    }
}

TEST_F(DrawingHitTest, ArcsByTheirOwnQuarterAndChord)
{
    // Quadrant q's quarter: the frame is the quarter's box, the ellipse's centre at the
    // corner opposite the arc's bulge.
    const struct {
        int quadrant;
        int32_t cx, cy;  // the full ellipse's centre
    } rows[] = {
        {0, kFrame.left, kFrame.bottom},
        {1, kFrame.right, kFrame.bottom},
        {2, kFrame.right, kFrame.top},
        {3, kFrame.left, kFrame.top},
    };
    const double a = kFrame.right - kFrame.left, b = kFrame.bottom - kFrame.top;
    for (const auto& r : rows) {
        const double cx = r.cx, cy = r.cy;
        Curve quarter{[=](double t, double& x, double& y, double& nx, double& ny) {
            const double angle = (r.quadrant + t) / 4 * kTau;
            const double c = std::cos(angle), s = std::sin(angle);
            x = cx + a * c;
            y = cy - b * s;
            nx = c / a;
            ny = -s / b;
            const double n = std::hypot(nx, ny);
            nx /= n;
            ny /= n;
        }};
        for (int row = 0; row < 3; ++row) {
            const bool filled = row == 1, picture = row == 2;
            auto* arc = new CDrawArc();
            arc->m_nQuadrant = r.quadrant;
            auto frame = FrameOf(arc, CFrame::kArc, filled, picture);
            std::vector<Probe> probes = BeyondTheGrownFrame(500);
            // The arc's two ends lie on frame corners; the chord joins them.
            double sx = 0, sy = 0, ex = 0, ey = 0, nx = 0, ny = 0;
            quarter.at(0, sx, sy, nx, ny);
            quarter.at(1, ex, ey, nx, ny);
            // A point inside the quarter, far from both arc and chord, and the corner the
            // arc bulges towards (inside the frame, outside the ellipse).
            double mx = 0, my = 0;
            quarter.at(0.5, mx, my, nx, ny);
            const double inner_x = (mx + (sx + ex) / 2) / 2, inner_y = (my + (sy + ey) / 2) / 2;
            if (!filled && !picture) {
                Append(probes, AlongNormal(quarter, {0.1, 0.3, 0.5, 0.7, 0.9}, NearAndFar(500), "arc"));
                Append(probes, AlongNormal(quarter, {0.5}, {{-700, false}}, "between arc and chord"));
                Append(probes, AlongNormal(SegmentOf(sx, sy, ex, ey), {0.2, 0.5, 0.8}, Near(), "chord"));
                probes.push_back({inner_x, inner_y, false, "inside the quarter"});
            } else {
                probes.push_back({inner_x, inner_y, true, "inside the quarter"});
                probes.push_back({mx + nx * 300, my + ny * 300, true, "outside the arc, inside the frame"});
            }
            Check(frame.get(), probes,
                  "arc quadrant " + std::to_string(r.quadrant) + (filled ? " filled" : "") +
                      (picture ? " in an image frame" : ""));
        }
    }
}

TEST_F(DrawingHitTest, PiesByOutlineUnlessFilled)
{
    const struct {
        double start, end;
    } rows[] = {{30, 120}, {200, 340}, {300, 60}};
    for (const auto& r : rows) {
        const double a = (kFrame.right - kFrame.left) / 2.0, b = (kFrame.bottom - kFrame.top) / 2.0;
        const double cx = kFrame.left + a, cy = kFrame.top + b;
        double sweep = r.end - r.start;
        if (sweep < 0) {
            sweep += 360;
        }
        const double start = r.start;
        Curve rim{[=](double t, double& x, double& y, double& nx, double& ny) {
            EllipseOf(kFrame).at((start + sweep * t) / 360, x, y, nx, ny);
        }};
        double sx = 0, sy = 0, ex = 0, ey = 0, nx = 0, ny = 0;
        rim.at(0, sx, sy, nx, ny);
        rim.at(1, ex, ey, nx, ny);
        // Opposite the sector, half-way to the rim: inside the frame, outside the sector.
        double ox = 0, oy = 0;
        EllipseOf(kFrame).at((start + sweep / 2 + 180) / 360, ox, oy, nx, ny);
        double mx = 0, my = 0;
        rim.at(0.5, mx, my, nx, ny);
        for (int row = 0; row < 3; ++row) {
            const bool filled = row == 1, picture = row == 2;
            auto* pie = new CDrawPie();
            pie->m_dStartAngle = r.start;
            pie->m_dEndAngle = r.end;
            auto frame = FrameOf(pie, CFrame::kPie, filled, picture);
            std::vector<Probe> probes = BeyondTheGrownFrame(500);
            const std::string name = "pie " + std::to_string(int(r.start)) + "-" + std::to_string(int(r.end));
            if (!filled && !picture) {
                Append(probes, AlongNormal(rim, {0.1, 0.5, 0.9}, NearAndFar(500), "rim"));
                Append(probes, AlongNormal(rim, {0.5}, {{-700, false}}, "inside the rim"));
                Append(probes, AlongNormal(SegmentOf(cx, cy, sx, sy), {0.3, 0.7}, Near(), "start radius"));
                Append(probes, AlongNormal(SegmentOf(cx, cy, ex, ey), {0.3, 0.7}, Near(), "end radius"));
                probes.push_back(
                    {(cx + mx) / 2 + (mx - cx) * 0.1, (cy + my) / 2 + (my - cy) * 0.1, false, "inside the sector"});
                probes.push_back({(cx + ox) / 2, (cy + oy) / 2, false, "outside the sector"});
            } else {
                probes.push_back({(cx + ox) / 2, (cy + oy) / 2, true, "outside the sector, in the frame"});
                probes.push_back({kFrame.right + 450.0, kFrame.top - 450.0, true, "in the grown frame's corner"});
            }
            Check(frame.get(), probes, name + (filled ? " filled" : "") + (picture ? " in an image frame" : ""));
        }
    }
}

TEST_F(DrawingHitTest, BoxesAndRoundedRectangles)
{
    for (int32_t round : {0, 40, 99, 150}) {
        // The corner ellipse's box is (w - 1) x min(round, 99) / 200 wide.
        const double w = kFrame.right - kFrame.left, h = kFrame.bottom - kFrame.top;
        const double a = round == 0 ? 0 : std::floor((w - 1) * std::min(round, 99) / 200) / 2;
        const double b = round == 0 ? 0 : std::floor((h - 1) * std::min(round, 99) / 200) / 2;
        for (int row = 0; row < 3; ++row) {
            const bool filled = row == 1, picture = row == 2;
            auto* box = new CDrawRoundRect();
            box->m_nRound = round;
            auto frame = FrameOf(box, CFrame::kRect, filled, picture);
            std::vector<Probe> probes = BeyondTheGrownFrame(500);
            const std::string name = "rounding " + std::to_string(round);
            if (!filled && !picture) {
                // Straight parts of the four edges, outward normals.
                Append(probes, AlongNormal(SegmentOf(kFrame.left, kFrame.bottom, kFrame.left, kFrame.top), {0.5},
                                           NearAndFar(500), "left edge"));
                Append(probes, AlongNormal(SegmentOf(kFrame.right, kFrame.top, kFrame.right, kFrame.bottom), {0.5},
                                           NearAndFar(500), "right edge"));
                Append(probes, AlongNormal(SegmentOf(kFrame.left, kFrame.top, kFrame.right, kFrame.top), {0.5},
                                           NearAndFar(500), "top edge"));
                Append(probes, AlongNormal(SegmentOf(kFrame.right, kFrame.bottom, kFrame.left, kFrame.bottom), {0.5},
                                           NearAndFar(500), "bottom edge"));
                probes.push_back({13000, 22000, false, "middle"});
                if (round == 0) {
                    // Off a square corner no edge's foot falls, yet the corner is within reach.
                    probes.push_back({kFrame.left - 150.0, kFrame.top - 150.0, true, "off the top-left corner"});
                    probes.push_back(
                        {kFrame.right + 300.0, kFrame.bottom + 300.0, true, "off the bottom-right corner"});
                    probes.push_back({kFrame.right + 400.0, kFrame.top - 400.0, false, "far off the top-right corner"});
                }
                if (round != 0) {
                    // The corner arcs: the top-left corner itself lies off a deep rounding.
                    Curve corner{[=](double t, double& x, double& y, double& nx, double& ny) {
                        const double angle = (0.25 + t / 4) * kTau;
                        const double c = std::cos(angle), s = std::sin(angle);
                        x = kFrame.left + a + a * c;
                        y = kFrame.top + b - b * s;
                        nx = c / a;
                        ny = -s / b;
                        const double n = std::hypot(nx, ny);
                        nx /= n;
                        ny /= n;
                    }};
                    Append(probes, AlongNormal(corner, {0.5}, Near(), "top-left corner arc"));
                }
            } else {
                probes.push_back({13000, 22000, true, "middle"});
            }
            Check(frame.get(), probes, name + (filled ? " filled" : "") + (picture ? " in an image frame" : ""));
        }
    }
}

TEST_F(DrawingHitTest, PolygonsByTheirEdgesOnly)
{
    // A triangle's points relative to their box; the frame is twice the box.
    const BPoint triangle[] = {{0, 2000}, {1500, 0}, {3000, 2000}};
    const double px[] = {10000, 13000, 16000}, py[] = {24000, 20000, 24000};
    for (int row = 0; row < 6; ++row) {
        const bool closed = row % 2 == 0;
        const bool filled = row / 2 == 1, picture = row / 2 == 2;
        auto* poly = new CDrawPoly();
        ASSERT_EQ(poly->setPoints(triangle, 3), 1);
        poly->m_bClosed = closed ? 1 : 0;
        auto frame = FrameOf(poly, CFrame::kPoly, filled, picture);
        std::vector<Probe> probes = BeyondTheGrownFrame(500);
        Append(probes, AlongNormal(SegmentOf(px[0], py[0], px[1], py[1]), {0.2, 0.6}, NearAndFar(500), "first edge"));
        Append(probes, AlongNormal(SegmentOf(px[1], py[1], px[2], py[2]), {0.3, 0.8}, NearAndFar(500), "second edge"));
        // Open or closed, the first and last points are joined for the test.
        Append(probes, AlongNormal(SegmentOf(px[2], py[2], px[0], py[0]), {0.25, 0.5}, Near(), "closing segment"));
        probes.push_back({13000, 22800, false, "inside, far from every edge"});
        Check(frame.get(), probes,
              std::string(closed ? "polygon" : "polyline") + (filled ? " filled" : "") +
                  (picture ? " in an image frame" : ""));
    }
}

TEST_F(DrawingHitTest, CurvesByTheirPolylineUnlessFilledOrAPicture)
{
    // End and control points of one cubic: the polyline through them is the hit outline.
    const BPoint points[] = {{0, 4000}, {0, 0}, {6000, 0}, {6000, 4000}};
    for (int row = 0; row < 3; ++row) {
        const bool filled = row == 1, picture = row == 2;
        auto* curve = new CDrawPoly();
        ASSERT_EQ(curve->setPoints(points, 4), 1);
        curve->m_bCurve = 1;
        auto frame = FrameOf(curve, CFrame::kPoly, filled, picture);
        std::vector<Probe> probes = BeyondTheGrownFrame(500);
        const bool outline = !filled && !picture;
        Append(probes,
               AlongNormal(SegmentOf(10000, 20000, 16000, 20000), {0.5}, {{0, outline}, {100, outline}}, "top"));
        Append(probes,
               AlongNormal(SegmentOf(10000, 24000, 10000, 20000), {0.5}, {{0, outline}, {-100, outline}}, "left"));
        probes.push_back({13000, 22000, false, "middle"});
        Check(frame.get(), probes, std::string("curve") + (filled ? " filled" : "") + (picture ? " in a picture" : ""));
    }
}

TEST_F(DrawingHitTest, TheToleranceGrowsWithTheLineWidth)
{
    // Half the width, truncated, but never under 500: the unfilled ellipse's outline.
    for (int32_t width : {0, 999, 1000, 1601, 3000}) {
        const double t = std::max(width / 2, 500);
        auto frame = FrameOf(new CDrawEllipse(), CFrame::kEllipse, false, false, width);
        std::vector<Probe> probes = AlongNormal(EllipseOf(kFrame), {0.0, 0.25, 0.5}, {{t - 20, true}, {t + 60, false}},
                                                "width " + std::to_string(width));
        probes.push_back({kFrame.left - t + 10, kFrame.top + 2000.0, true, "inside the grown frame"});
        Check(frame.get(), probes, "ellipse");
    }
}

// Every heap request of an outline hit test refused in turn, with and without unwinding:
// a refusal may lose a hit but never makes one, and nothing is leaked. (A line's own test
// builds no outline.)
TEST_F(DrawingHitTest, OutlineHitsUnderAShortHeapNeverHitWrongly)
{
    const BPoint square[] = {{0, 4000}, {0, 0}, {6000, 0}, {6000, 4000}};
    const struct {
        const char* kind;
        int type;
        std::function<CDrawObj*()> make;
        BPoint on, off;
    } rows[] = {
        {"ellipse", CFrame::kEllipse, [] { return new CDrawEllipse(); }, {13000, 20000}, {13000, 22000}},
        {"arc", CFrame::kArc, [] { return new CDrawArc(); }, {10000, 20000}, {10500, 23500}},
        {"pie",
         CFrame::kPie,
         [] {
             auto* pie = new CDrawPie();
             pie->m_dStartAngle = 30;
             pie->m_dEndAngle = 120;
             return pie;
         },
         {13000, 22000},
         {10300, 23700}},
        {"rounded rectangle",
         CFrame::kRect,
         [] {
             auto* box = new CDrawRoundRect();
             box->m_nRound = 40;
             return box;
         },
         {13000, 20000},
         {13000, 22000}},
        {"polygon",
         CFrame::kPoly,
         [&] {
             auto* poly = new CDrawPoly();
             poly->setPoints(square, 4);
             return poly;
         },
         {13000, 20000},
         {13000, 22000}},
        {"curve",
         CFrame::kPoly,
         [&] {
             auto* curve = new CDrawPoly();
             curve->setPoints(square, 4);
             curve->m_bCurve = 1;
             return curve;
         },
         {13000, 20000},
         {13000, 22000}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        std::unique_ptr<CFrame> frame;
        int onHit = -1, offHit = -1;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            frame = FrameOf(r.make(), r.type, false, false);
            onHit = offHit = -1;  // -1: not reached before an unwinding refusal
        };
        sweep.operation = [&] {
            onHit = frame->getDrawObj()->hitTest(r.on, frame.get());
            offHit = frame->getDrawObj()->hitTest(r.off, frame.get());
        };
        sweep.check = [&] {
            EXPECT_TRUE(onHit >= -1 && onHit <= 1) << onHit;
            EXPECT_TRUE(offHit == -1 || offHit == 0) << "a refusal made a hit";
        };
        sweep.release = [&] { frame.reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
        // With the heap whole, the probes answer as the outline says.
        sweep.prepare();
        sweep.operation();
        EXPECT_EQ(onHit, 1);
        EXPECT_EQ(offHit, 0);
        sweep.release();
    }
}

class DrawingFrameHits : public EngineView {};

// The editor's frame hit test asks a line frame's object, so a press inside the line's
// rectangle but far from the line itself picks nothing; other kinds keep the rectangle.
TEST_F(DrawingFrameHits, ALineFrameIsHitOnlyNearItsLine)
{
    Show({u"text"}, 300, 100);
    AppStatic().hitToleranceTwips = 100;
    CPage* page = doc->getEditingPage(1);
    auto* frame = new CFrame();
    frame->m_nType = CFrame::kLine;
    frame->m_rcFrame = BRect(3000, 3000, 7000, 5000);
    frame->m_pPage = page;
    doc->frameList.insertAtTail(frame);
    auto* line = new CDrawLine();
    line->setCoordinate(BPoint(0, 0), BPoint(4000, 2000));
    line->m_Pen.m_nWidth = 20;
    frame->setDrawObj(line);
    EXPECT_EQ(e().hitTestOneFrame(page, frame, BPoint(5000, 4000), 0, 0, 0), 1) << "on the line";
    EXPECT_EQ(e().hitTestOneFrame(page, frame, BPoint(5000, 4800), 0, 0, 0), 1) << "800 off: within 2 x 500";
    EXPECT_EQ(e().hitTestOneFrame(page, frame, BPoint(3300, 4900), 0, 0, 0), 0) << "in the rectangle, far off";
    frame->setDrawObj(nullptr);
    EXPECT_EQ(e().hitTestOneFrame(page, frame, BPoint(3300, 4900), 0, 0, 0), 1) << "no object: the rectangle";
}

class DrawingHitHelpers : public base_testing::EngineBase {};

TEST_F(DrawingHitHelpers, HitTestLineAndPolyline)
{
    const struct {
        BPoint a, b, p;
        int32_t t;
        int hit;
        const char* why;
    } rows[] = {
        {{0, 0}, {0, 1000}, {500, 500}, 500, 1, "vertical: inside the band"},
        {{0, 1000}, {0, 0}, {501, 500}, 500, 0, "vertical, reversed: one beyond"},
        {{0, 0}, {0, 1000}, {0, 1501}, 500, 0, "vertical: beyond the end"},
        {{0, 0}, {0, 1000}, {300, 1400}, 500, 0, "vertical: near the end point, past it"},
        {{0, 0}, {1000, 0}, {-1, 100}, 500, 0, "horizontal: one before the start"},
        {{1000, 0}, {0, 0}, {500, -500}, 500, 1, "horizontal, reversed"},
        {{0, 0}, {1000, 1000}, {500, 0}, 353, 1, "diagonal: distance 353.5 truncated"},
        {{0, 0}, {1000, 1000}, {500, 0}, 352, 0, "diagonal: just out"},
        {{0, 0}, {1000, 1000}, {1400, 1400}, 500, 0, "diagonal: the foot past the end"},
        {{0, 0}, {1000, 1000}, {1300, 1100}, 500, 0, "diagonal: the foot past the end, near it"},
        {{0, 0}, {1000, 1000}, {-100, 100}, 500, 1, "diagonal: the foot on the start"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CDrawObj::hitTestLine(r.a, r.b, r.p, r.t), r.hit) << r.why;
    }
    const int32_t xy[] = {0, 0, 1000, 0, 1000, 1000};
    BPointArray open(3, xy);
    ASSERT_EQ(open.count(), 3U);
    EXPECT_EQ(CDrawObj::hitTestPolyline(open, BPoint(700, 690), 0, 10, 2), 1) << "closing diagonal";
    EXPECT_EQ(CDrawObj::hitTestPolyline(open, BPoint(700, 690), 0, 10, 1), 0) << "only the first segment";
    // A last index beyond the array tests what there is instead of reading past it.
    EXPECT_EQ(CDrawObj::hitTestPolyline(open, BPoint(1000, 600), 0, 10, 40), 1);
    BPointArray none;
    EXPECT_EQ(CDrawObj::hitTestPolyline(none, BPoint(0, 0), 0, 10, 3), 0);

    // Outside a corner no segment's foot falls, yet the press is within reach of the corner
    // where the two segments join; the ends of a bare two-point line get no such reach.
    const int32_t square[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
    BPointArray box(4, square);
    const struct {
        BPoint p;
        int last, hit;
        const char* why;
    } corners[] = {
        {{1100, -100}, 3, 1, "off the corner joining the top and right edges"},
        {{-300, -300}, 3, 1, "off the first point, joined by the closing edge"},
        {{-100, 1100}, 3, 1, "off the last point"},
        {{1400, -400}, 3, 0, "farther than the tolerance from the corner"},
        {{1300, -100}, 1, 0, "a bare line: past its end"},
    };
    for (const auto& c : corners) {
        EXPECT_EQ(CDrawObj::hitTestPolyline(box, c.p, 0, 500, c.last), c.hit) << c.why;
    }
}

}  // namespace
}  // namespace wordproc_testing
