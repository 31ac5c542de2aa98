// Outlines of the four curved arrows, built from the integer points of elliptic arcs. The
// down arrow is the right one with x and y exchanged, the left one the up one: each pair
// shares one walk over coordinates taken along and across its own axes.
#include <cmath>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Poly;
using sheet_outline::Pt;

namespace {

struct ArcSpec {
    double x, y, w, h;
    int start, sweep;
};

// Coordinates along the arrow's axes: for the transposed arrow of a pair, x and y exchange.
struct Axes {
    bool swap;
    double X(const BPoint& p) const { return swap ? p.y : p.x; }
    double Y(const BPoint& p) const { return swap ? p.x : p.y; }
    Pt Make(double x, double y) const { return swap ? Pt{y, x} : Pt{x, y}; }
};

struct CurvedInputs {
    double a1, a2, a3;
    double w, b, e, f;
};

CurvedInputs Inputs(const xlsShape& shape, double a3Default)
{
    CurvedInputs in{};
    in.a1 = shape.getAdjust(0, 600);
    in.a2 = shape.getAdjust(1, 900);
    in.a3 = shape.getAdjust(2, a3Default);
    in.w = 900 - (890 - (in.a1 + 1000 - in.a2)) * 200 / 190;
    in.b = 1000 - in.a2;
    in.e = 1000 - in.a1 - 2 * in.b;
    in.f = 500 - in.b / 2;
    return in;
}

std::vector<BPoint> Arc(const ArcSpec& s) { return xlsShape::makeArc(s.x, s.y, s.w, s.h, s.start, s.sweep); }

// A closed vertex list growing point by point.
class Points {
public:
    void add(const Pt& p) { points_.push_back(p); }
    bool empty() const { return points_.empty(); }
    void emit(xlsShape& shape, unsigned char fill) const
    {
        if (!points_.empty()) {
            Poly(shape, 1, fill).closed(points_);
        }
    }

private:
    std::vector<Pt> points_;
};

// The text rectangle found on the way: (left, top) and (right, bottom) along the axes.
struct Corners {
    double t1x = 0, t1y = 0, t2x = 1000, t2y = 1000;
};

// Right (and, transposed, down): the band bends along the side, the head at the far end.
Corners SideArrow(xlsShape* shape, const CurvedInputs& in, const Axes& ax, const ArcSpec specs[4])
{
    Corners t;
    const std::vector<BPoint> a = Arc(specs[0]);
    const std::vector<BPoint> b = Arc(specs[1]);
    Points body;
    bool haveP = false;
    BPoint p(0, 0);
    for (const BPoint& q : a) {
        if (ax.X(q) > in.a3) {
            break;
        }
        body.add(ax.Make(ax.X(q), ax.Y(q)));
        p = q;
        haveP = true;
    }
    if (!haveP) {
        return t;  // the arc passes a3 at once: no band to build, the rectangle stays whole
    }
    body.add(ax.Make(ax.X(p), ax.Y(p) - in.b));
    bool headed = false;
    bool t1Set = false;
    for (const BPoint& q : b) {
        if (ax.X(q) > in.a3) {
            continue;
        }
        if (!headed) {
            const double low = ax.Y(p) - in.b;
            const double u = low + ((ax.Y(q) + in.b) - low) / 2;
            body.add(ax.Make(1000, u));
            body.add(ax.Make(ax.X(q), ax.Y(q) + in.b));
            t.t2x = std::trunc(ax.X(p) + (1000 - ax.X(p)) / 2);
            t.t2y = std::trunc(low + (u - low) / 2);
            headed = true;
        }
        body.add(ax.Make(ax.X(q), ax.Y(q)));
        if (!t1Set && t.t2y >= ax.Y(q)) {
            t.t1x = ax.X(q);
            t1Set = true;
        }
    }
    if (shape != nullptr) {
        body.emit(*shape, 0);
    }
    const std::vector<BPoint> c = Arc(specs[2]);
    const std::vector<BPoint> d = Arc(specs[3]);
    const auto lastWithin = [&](const std::vector<BPoint>& arc) {
        for (size_t i = arc.size(); i-- > 0;) {
            if (ax.Y(arc[i]) <= in.f) {
                return i;
            }
        }
        return size_t{0};
    };
    Points under;
    bool t1ySet = false;
    if (!c.empty() && !d.empty()) {
        const size_t m1 = lastWithin(c);
        const size_t m2 = lastWithin(d);
        for (size_t i = 0; i <= m1; ++i) {
            under.add(ax.Make(ax.X(c[i]), ax.Y(c[i])));
            if (!t1ySet && t.t1x >= ax.X(c[i])) {
                t.t1y = ax.Y(c[i]);
                t1ySet = true;
            }
        }
        for (size_t i = m2 + 1; i-- > 0;) {
            under.add(ax.Make(ax.X(d[i]), ax.Y(d[i])));
        }
    }
    if (shape != nullptr) {
        under.emit(*shape, 5);
    }
    return t;
}

// Up (and, transposed, left): the band bends along the bottom, the head at the top.
Corners EndArrow(xlsShape* shape, const CurvedInputs& in, const Axes& ax, const ArcSpec specs[3], bool crossFromT1)
{
    Corners t;
    const std::vector<BPoint> a = Arc(specs[0]);
    const std::vector<BPoint> b = Arc(specs[1]);
    if (a.empty()) {
        return t;
    }
    Points body;
    BPoint p = a.back();
    for (size_t i = 0; i < a.size(); ++i) {
        if (ax.Y(a[i]) < in.a3) {
            p = i > 0 ? a[i - 1] : a[0];
            break;
        }
        if (ax.X(a[i]) >= in.f) {
            body.add(ax.Make(ax.X(a[i]), ax.Y(a[i])));
        }
    }
    body.add(ax.Make(ax.X(p) - in.b, ax.Y(p)));
    bool headed = false;
    bool t2Set = false;
    for (const BPoint& q : b) {
        if (ax.Y(q) < in.a3 || ax.X(q) < in.f) {
            continue;
        }
        if (!headed) {
            const double low = ax.X(p) - in.b;
            const double u = low + ((ax.X(q) + in.b) - low) / 2;
            body.add(ax.Make(u, 0));
            body.add(ax.Make(ax.X(q) + in.b, ax.Y(q)));
            t.t1y = static_cast<int>(ax.Y(p)) / 2;
            t.t2x = std::trunc(low + (u - low) / 2);
            headed = true;
        }
        body.add(ax.Make(ax.X(q), ax.Y(q)));
        if (!t2Set && t.t2x >= ax.X(q)) {
            t.t2y = ax.Y(q);
            t2Set = true;
        }
    }
    if (shape != nullptr) {
        body.emit(*shape, 0);
    }
    for (const BPoint& c : Arc(specs[2])) {
        if (crossFromT1 ? ax.Y(c) >= t.t1y : ax.Y(c) >= t.t2y) {
            t.t1x = ax.X(c);
            break;
        }
    }
    return t;
}

void SetText(xlsShape& shape, const Axes& ax, const Corners& t)
{
    const Pt a = ax.Make(t.t1x, t.t1y);
    const Pt b = ax.Make(t.t2x, t.t2y);
    shape.setRcText(a.x, a.y, b.x, b.y);
}

Corners RightCorners(xlsShape* shape, const CurvedInputs& in)
{
    const ArcSpec specs[4] = {{0, 0, 2000, in.w, 180, 90},
                              {0, in.e, 2000, in.w, 270, -90},
                              {0, 0, 2000, in.w, 90, 120},
                              {0, in.e, 2000, in.w, 90, 90}};
    return SideArrow(shape, in, {false}, specs);
}

Corners DownCorners(xlsShape* shape, const CurvedInputs& in)
{
    const ArcSpec specs[4] = {{0, 0, in.w, 2000, 90, -90},
                              {in.e, 0, in.w, 2000, 0, 90},
                              {0, 0, in.w, 2000, 180, -120},
                              {in.e, 0, in.w, 2000, 180, -90}};
    return SideArrow(shape, in, {true}, specs);
}

Corners UpCorners(xlsShape* shape, const CurvedInputs& in)
{
    const ArcSpec specs[3] = {
        {0, -1000, in.w, 2000, 270, 90}, {in.e, -1000, in.w, 2000, 0, -120}, {0, -1000, in.w, 2000, 180, 90}};
    return EndArrow(shape, in, {false}, specs, false);
}

Corners LeftCorners(xlsShape* shape, const CurvedInputs& in)
{
    const ArcSpec specs[3] = {
        {-1000, 0, 2000, in.w, 0, -90}, {-1000, in.e, 2000, in.w, 270, 120}, {-1000, in.e, 2000, in.w, 90, -90}};
    return EndArrow(shape, in, {true}, specs, true);
}

}  // namespace

int xlsShapeCurvedRightArrow::makeUnitShape(BRect)
{
    SetText(*this, {false}, RightCorners(this, Inputs(*this, 670)));
    return 1;
}

void xlsShapeCurvedRightArrow::recalcTextPos(BRect)
{
    SetText(*this, {false}, RightCorners(nullptr, Inputs(*this, 670)));
}

int xlsShapeCurvedDownArrow::makeUnitShape(BRect)
{
    SetText(*this, {true}, DownCorners(this, Inputs(*this, 660)));
    return 1;
}

void xlsShapeCurvedDownArrow::recalcTextPos(BRect) { SetText(*this, {true}, DownCorners(nullptr, Inputs(*this, 660))); }

int xlsShapeCurvedUpArrow::makeUnitShape(BRect)
{
    const CurvedInputs in = Inputs(*this, 340);
    const Corners t = UpCorners(this, in);
    Poly(*this, 1, 5).arc(0, -1000, in.w, 2000, 180, 270).arcReverse(in.e, -1000, in.w, 2000, 270, 180);
    SetText(*this, {false}, t);
    return 1;
}

void xlsShapeCurvedUpArrow::recalcTextPos(BRect) { SetText(*this, {false}, UpCorners(nullptr, Inputs(*this, 340))); }

int xlsShapeCurvedLeftArrow::makeUnitShape(BRect)
{
    const CurvedInputs in = Inputs(*this, 340);
    const Corners t = LeftCorners(this, in);
    Poly(*this, 1, 5).arc(-1000, 0, 2000, in.w, 0, 90).arcReverse(-1000, in.e, 2000, in.w, 90, 0);
    SetText(*this, {true}, t);
    return 1;
}

void xlsShapeCurvedLeftArrow::recalcTextPos(BRect) { SetText(*this, {true}, LeftCorners(nullptr, Inputs(*this, 340))); }
