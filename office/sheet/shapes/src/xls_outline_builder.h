// What the outlines of the preset shapes are written with: one unit shape's units appended
// in order in the notation of the outlines (closed and open vertex lists, moves, lines,
// ellipses, arcs, curves), handed to the shape as one polygon when the builder ends.
#pragma once

#include <initializer_list>
#include <vector>

#include "sheetshapes/xls_shape.h"

namespace sheet_outline {

// Many of the outlines' constants are 127ths of 1000.
constexpr double Of127(double n) { return n * 1000 / 127; }

struct Pt {
    double x;
    double y;
};

class Poly {
public:
    Poly(xlsShape& shape, unsigned char pen = 1, unsigned char fill = 0) : shape_(shape), pen_(pen), fill_(fill) {}
    ~Poly()
    {
        xlsShapeInfo* info = shape_.makePolygon(static_cast<int>(units_.size()), pen_, fill_);
        info->units = units_;
    }
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;

    // A vertex list: the first unit kind 6 (closed) or 7 (open), the others points.
    Poly& closed(std::initializer_list<Pt> points) { return list(points, xlsShapeUnit::unitPolygon); }
    Poly& open(std::initializer_list<Pt> points) { return list(points, xlsShapeUnit::unitPolyline); }
    Poly& closed(const std::vector<Pt>& points) { return list(points, xlsShapeUnit::unitPolygon); }
    Poly& unit(double x, double y, uint8_t kind)
    {
        if (units_.size() < static_cast<size_t>(xlsShape::kMaxOutlinePoints)) {
            units_.push_back({x, y, kind});
        }
        return *this;
    }
    Poly& point(double x, double y) { return unit(x, y, xlsShapeUnit::unitPoint); }
    Poly& move(double x, double y) { return unit(x, y, xlsShapeUnit::unitMoveTo); }
    Poly& line(double x, double y) { return unit(x, y, xlsShapeUnit::unitLineTo); }
    Poly& ellipse(double x, double y, double w, double h) { return unit(x, y, xlsShapeUnit::unitEllipse).point(w, h); }
    // Counter-clockwise from s to e degrees; arcReverse clockwise.
    Poly& arc(double x, double y, double w, double h, double s, double e)
    {
        return unit(x, y, xlsShapeUnit::unitArc).point(w, h).point(s, e);
    }
    Poly& arcReverse(double x, double y, double w, double h, double s, double e)
    {
        return unit(x, y, xlsShapeUnit::unitArcReverse).point(w, h).point(s, e);
    }
    Poly& curve(Pt a, Pt b, Pt c, bool closes = false)
    {
        return unit(a.x, a.y, closes ? xlsShapeUnit::unitCurveClosed : xlsShapeUnit::unitCurve)
            .point(b.x, b.y)
            .point(c.x, c.y);
    }
    Poly& bezier(Pt a, Pt b, Pt c, Pt d)
    {
        return unit(a.x, a.y, xlsShapeUnit::unitBezier).point(b.x, b.y).point(c.x, c.y).point(d.x, d.y);
    }
    Poly& bezierTo(Pt a, Pt b, Pt c)
    {
        return unit(a.x, a.y, xlsShapeUnit::unitBezierTo).point(b.x, b.y).point(c.x, c.y);
    }
    int count() const { return static_cast<int>(units_.size()); }

private:
    template <class Points>
    Poly& list(const Points& points, uint8_t firstKind)
    {
        bool first = true;
        for (const Pt& p : points) {
            unit(p.x, p.y, first ? firstKind : xlsShapeUnit::unitPoint);
            first = false;
        }
        return *this;
    }

    xlsShape& shape_;
    unsigned char pen_;
    unsigned char fill_;
    std::vector<xlsShapeUnit> units_;
};

// The outline turned across its diagonal: the points in reverse order with x and y
// exchanged (a right arrow becomes a down arrow, a left one an up one).
inline std::vector<Pt> Transposed(const std::vector<Pt>& points)
{
    std::vector<Pt> turned;
    turned.reserve(points.size());
    for (auto p = points.rbegin(); p != points.rend(); ++p) {
        turned.push_back({p->y, p->x});
    }
    return turned;
}

// One adjust value used along both axes, corrected so that the feature keeps its proportions
// in the frame: (horizontal, vertical) extents.
inline Pt AspectCorrected(double a, const BRect& frame)
{
    const double w = static_cast<double>(frame.right) - frame.left;
    const double h = static_cast<double>(frame.bottom) - frame.top;
    if (w < h) {
        return {a, h == 0 ? a : a * w / h};
    }
    return {w == 0 ? a : a * h / w, a};
}

// The point of an angle (whole degrees, truncated first) on the ellipse of a box.
inline Pt ArcPt(double x, double y, double w, double h, double degrees)
{
    const BPoint p = xlsShape::getArcPt(x, y, w, h, static_cast<int>(degrees));
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

}  // namespace sheet_outline
