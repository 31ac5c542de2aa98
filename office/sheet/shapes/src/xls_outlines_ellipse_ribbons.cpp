// Outlines of the two ellipse ribbons: a band arched along elliptic arcs 1500 wide from
// x = -250, built from runs of their integer points, with folds at both ends.
#include <cmath>
#include <functional>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Poly;
using sheet_outline::Pt;

namespace {

// The stretch of an arc's points, in order, from the first that meets the condition to the
// last before one fails it; the stop point is that failing one (or the arc's last).
struct Run {
    std::vector<BPoint> points;
    BPoint stop{0, 0};
    bool found() const { return !points.empty(); }
    BPoint first() const { return points.empty() ? stop : points.front(); }
};

Run RunOf(const std::vector<BPoint>& arc, double from, double to)
{
    Run run;
    if (!arc.empty()) {
        run.stop = arc.back();
    }
    bool inside = false;
    for (const BPoint& p : arc) {
        const bool meets = p.x >= from && p.x <= to;
        if (meets) {
            run.points.push_back(p);
            inside = true;
        } else if (inside) {
            run.stop = p;
            break;
        }
    }
    return run;
}

std::vector<BPoint> Arc(double x, double y, double w, double h, int start, int sweep)
{
    return xlsShape::makeArc(x, y, w, h, start, sweep);
}

Pt At(const BPoint& p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

void Append(std::vector<Pt>& to, const Run& run)
{
    for (const BPoint& p : run.points) {
        to.push_back(At(p));
    }
}

// A fold: the run along the band's arc, then the corner it ends at, with no outline.
void Fold(xlsShape& shape, const Run& run, const BPoint& corner)
{
    std::vector<Pt> points;
    Append(points, run);
    points.push_back(At(corner));
    Poly(shape, xlsShapeInfo::kNoPen, 5).closed(points);
}

void FoldLine(xlsShape& shape, double x1, double y1, double x2, double y2)
{
    Poly(shape, 1, xlsShapeInfo::kOpenFigure).move(x1, y1).line(x2, y2);
}

struct Text {
    double left, top, right, bottom;
};

// The ribbon arched up: its lower edge from A3 and A4 carries the text's bottom.
Text ArchedUp(xlsShape* shape, double a1, double a2, double c)
{
    const double e = 1000 - a1;
    const std::vector<BPoint> A1 = Arc(-250, c / 8 - c, 1500, c, 220, 100);
    const std::vector<BPoint> A2 = Arc(-250, a2 - c, 1500, c, 220, 100);
    const std::vector<BPoint> A3 = Arc(-250, 1000 - a2 - 7 * c / 8, 1500, c, 320, -100);
    const std::vector<BPoint> A4 = Arc(-250, 1000 - c, 1500, c, 320, -100);
    const Run leftTop = RunOf(A1, 0, a1 + 130);
    const Run middle = RunOf(A2, a1, e);
    const Run rightTop = RunOf(A1, e - 130, 1000);
    const Run rightBottom = RunOf(A3, e, 1000);
    const Run bottom = RunOf(A4, a1, e);
    const Run leftBottom = RunOf(A3, 0, a1);
    const Text text{a1, a2, e, static_cast<double>(bottom.stop.y)};
    if (shape == nullptr) {
        return text;
    }
    std::vector<Pt> band;
    Append(band, leftTop);
    Append(band, middle);
    Append(band, rightTop);
    band.push_back({880, std::trunc(rightBottom.first().y / 2.0)});
    Append(band, rightBottom);
    Append(band, bottom);
    Append(band, leftBottom);
    band.push_back({120, std::trunc(leftBottom.stop.y / 2.0)});
    Poly(*shape).closed(band);
    const BPoint l = leftTop.stop;
    const BPoint r = rightTop.first();
    const Run leftFold = RunOf(A2, a1, l.x);
    Fold(*shape, leftFold, l);
    FoldLine(*shape, l.x, l.y, l.x, leftFold.stop.y);
    const Run rightFold = RunOf(A2, r.x, e);
    Fold(*shape, rightFold, r);
    FoldLine(*shape, r.x, r.y, rightFold.first().x, rightFold.first().y);
    FoldLine(*shape, a1, leftFold.first().y, a1, leftBottom.first().y);
    FoldLine(*shape, e, rightFold.stop.y, e, rightBottom.stop.y);
    return text;
}

// The ribbon arched down: its upper edge from B1 and B2 carries the text's top.
Text ArchedDown(xlsShape* shape, double a1, double a2, double c)
{
    const double e = 1000 - a1;
    const std::vector<BPoint> B1 = Arc(-250, 0, 1500, c, 140, -100);
    const std::vector<BPoint> B2 = Arc(-250, 1000 - c / 8 - a2, 1500, c, 140, -100);
    const std::vector<BPoint> B3 = Arc(-250, a2, 1500, c, 40, 100);
    const std::vector<BPoint> B4 = Arc(-250, 1000 - c / 8, 1500, c, 40, 100);
    const Run leftTop = RunOf(B2, 0, a1);
    const Run top = RunOf(B1, a1, e);
    const Run rightTop = RunOf(B2, e, 1000);
    const Run rightBottom = RunOf(B4, e - 130, 1000);
    const Run middle = RunOf(B3, a1, e);
    const Run leftBottom = RunOf(B4, 0, a1 + 130);
    const Text text{a1, static_cast<double>(top.stop.y), e, a2};
    if (shape == nullptr) {
        return text;
    }
    const double yA = leftTop.stop.y;
    const double y1 = rightTop.stop.y;
    std::vector<Pt> band;
    Append(band, leftTop);
    Append(band, top);
    Append(band, rightTop);
    band.push_back({880, y1 + (1000 - y1) / 2});
    Append(band, rightBottom);
    Append(band, middle);
    Append(band, leftBottom);
    band.push_back({120, yA + (1000 - yA) / 2});
    Poly(*shape).closed(band);
    const BPoint r = rightBottom.stop;
    const BPoint l = leftBottom.first();
    const Run rightFold = RunOf(B3, r.x, e);
    Fold(*shape, rightFold, r);
    FoldLine(*shape, r.x, r.y, r.x, rightFold.stop.y);
    const Run leftFold = RunOf(B3, a1, l.x);
    Fold(*shape, leftFold, l);
    FoldLine(*shape, l.x, l.y, leftFold.first().x, leftFold.first().y);
    FoldLine(*shape, a1, yA, a1, leftFold.stop.y);
    FoldLine(*shape, e, rightTop.first().y, e, rightFold.first().y);
    return text;
}

double UpperDepth(const xlsShape& s) { return s.hasAdjustValue(2) ? (1000 - s.getAdjust(2, 0)) * 8 : 1000; }
double LowerDepth(const xlsShape& s) { return s.hasAdjustValue(2) ? s.getAdjust(2, 0) * 8 : 750; }

void SetText(xlsShape& shape, const Text& t) { shape.setRcText(t.left, t.top, t.right, t.bottom); }

}  // namespace

int xlsShapeEllipseRibbon::makeUnitShape(BRect)
{
    SetText(*this, ArchedUp(this, getAdjust(0, 240), getAdjust(1, 250), UpperDepth(*this)));
    return 1;
}

void xlsShapeEllipseRibbon::recalcTextPos(BRect)
{
    SetText(*this, ArchedUp(nullptr, getAdjust(0, 240), getAdjust(1, 250), UpperDepth(*this)));
}

int xlsShapeEllipseRibbon2::makeUnitShape(BRect)
{
    SetText(*this, ArchedDown(this, getAdjust(0, 240), getAdjust(1, 750), LowerDepth(*this)));
    return 1;
}

void xlsShapeEllipseRibbon2::recalcTextPos(BRect)
{
    SetText(*this, ArchedDown(nullptr, getAdjust(0, 240), getAdjust(1, 750), LowerDepth(*this)));
}
