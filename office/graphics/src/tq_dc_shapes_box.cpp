// Rectangles, rounded rectangles and ellipses: the combined, frame and fill operations over
// their workers.
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "tq_dc_shapes.h"

using namespace tq_shapes;

namespace {

// Corner radii: half the ellipse size, in integer division.
struct Radii {
    int32_t rx;
    int32_t ry;
};
// In 64 bits: the most negative size has no positive int32 of its own.
Radii CornerRadii(int32_t ew, int32_t eh)
{
    return {static_cast<int32_t>(std::abs(static_cast<int64_t>(ew)) / 2),
            static_cast<int32_t>(std::abs(static_cast<int64_t>(eh)) / 2)};
}

// The most vertices a curve gets for a whole turn: a radius of millions of pixels would
// otherwise flatten into ever more of them.
constexpr double kMaxTurnSteps = 16384;

// width: of the stroke, 0 for a fill.
agg::rounded_rect RoundedRect(double left, double top, double right, double bottom, double rx, double ry, double width)
{
    agg::rounded_rect shape(left, top, right, bottom, 0);
    shape.radius(rx, ry);
    shape.normalize_radius();
    // AGG steps a quarter turn of a large radius r at scale s in about (pi / 2) sqrt(s r).
    const double ra = (rx + ry) / 2;
    const double quarter = kMaxTurnSteps / 4 * 2 / agg::pi;
    const double scale = CurveScale(rx, ry, width);
    shape.approximation_scale(ra > 0 ? std::min(scale, quarter * quarter / ra) : scale);
    return shape;
}

// AGG's step count for the scale, rounded up to whole quarters: vertices then fall on the
// four axis points, so no chord of the polygon lies along an axis, where the stroker would
// snap it to whole pixels as it does a straight line.
unsigned EllipseSteps(double rx, double ry, double scale)
{
    const double ra = (std::fabs(rx) + std::fabs(ry)) / 2;
    const double da = 2 * std::acos(ra / (ra + 0.125 / scale));
    // A step too small to tell from 0 belongs to a radius beyond all reason.
    const double steps = da > 0 ? std::min(std::round(2 * agg::pi / da), kMaxTurnSteps) : kMaxTurnSteps;
    return (static_cast<unsigned>(steps) + 3) / 4 * 4;
}

// width: of the stroke, 0 for a fill.
agg::ellipse BoxEllipse(double cx, double cy, double rx, double ry, double width)
{
    agg::ellipse shape;
    shape.init(cx, cy, rx, ry, EllipseSteps(rx, ry, CurveScale(rx, ry, width)), false);
    return shape;
}

// The figure clip box when set, else a translation about the ellipse's centre.
agg::trans_affine EllipseMatrix(const TqDC& dc, const EllipseGeometry& e)
{
    if (dc.figureClipBox != nullptr) {
        return BoxMatrix(dc, *dc.figureClipBox, false);
    }
    agg::trans_affine matrix;
    if (dc.rotationAngle != 0 || dc.flipMode != 0) {
        dc.setTranslation(matrix, e.cx, e.cy, 0, 0);
    }
    return matrix;
}

}  // namespace

// ---- rectangles ----

int TqDC::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, char fill)
{
    if (!isBound() || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        const _TqRect box = Ordered(left, top, right, bottom);
        const _TqRect figure = FigureBox(*this, box);
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        if (fill != 0 && box.left != box.right && box.top != box.bottom) {
            agg_path_base path;
            TqSetRectPath(path, box.left, box.top, box.right, box.bottom);
            Fill(*this, sl, path, matrix, figure, 0);
        }
        agg_path_base outline;
        if (pen.subLineCount() == 1) {
            // A line on the target's first row or column stays visible.
            TqSetBoundsRectPath(outline, box.left, box.top, box.right, box.bottom);
            pen.stroke(outline, matrix, false);
        } else {
            const bool drawn = ForEachSubLine(pen, getLineStyleRectPos(box.left, box.top, box.right, box.bottom), 5,
                                              [&](const double* s) {
                                                  agg_path_base sub;
                                                  TqSetRectPath(sub, s[0], s[1], s[2], s[3]);
                                                  pen.stroke(sub, matrix, false, s[4]);
                                              });
            if (!drawn) {
                return 0;
            }
        }
        frameFigure(sl);
        return 1;
    });
}

void TqDC::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addRectObj)) {
        return;
    }
    Combined(
        *this, [&](char fill) { rectangle(left, top, right, bottom, fill); },
        [&] { fillRect(left, top, right, bottom); });
}

void TqDC::frameRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addRectObj)) {
        return;
    }
    Frame(*this, [&] { rectangle(left, top, right, bottom, 0); });
}

void TqDC::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addRectObj)) {
        return;
    }
    FillOnly(*this, [&] {
        TqNormalizePos(left, top, right, bottom);
        agg_path_base path;
        const int kind = TqSetRectPathFillCheckEx(path, left, top, right, bottom);
        if (kind == 0) {
            return 0;
        }
        const _TqRect box{left, top, right, bottom};
        if (kind == 1) {
            const _TqRect lineBox = FigureBox(*this, box);
            fillLineFigure(path, &lineBox);
            return 1;
        }
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, box), false);
        agg::scanline_u8 sl;
        Fill(*this, sl, path, matrix, box, 0);
        return 1;
    });
}

void TqDC::fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour)
{
    fillSolidRect(left, top, right, bottom, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                  static_cast<uint8_t>(colour >> 16));
}

void TqDC::fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addRectObj)) {
        return;
    }
    if (!isBound()) {
        return;
    }
    Guarded(*this, [&] {
        TqNormalizePos(left, top, right, bottom);
        agg_path_base path;
        const int kind = TqSetRectPathFillCheckEx(path, left, top, right, bottom);
        if (kind == 0) {
            return 0;
        }
        const _TqRect box{left, top, right, bottom};
        const agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, box), false);
        path.transform_all_paths(matrix);
        if (kind == 1) {
            addRasterizerFillLinePath(path, 1);
        } else {
            addRasterizerPath(path);
        }
        agg::scanline_u8 sl;
        RenderSolid(*this, sl, r, g, b);
        return 1;
    });
}

// ---- rounded rectangles ----

int TqDC::roundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh, char fill)
{
    if (!isBound() || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        const _TqRect box = Ordered(left, top, right, bottom);
        const Radii radii = CornerRadii(ew, eh);
        const _TqRect figure = FigureBox(*this, box);
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        if (fill != 0) {
            agg::rounded_rect shape = RoundedRect(box.left, box.top, box.right, box.bottom, radii.rx, radii.ry, 0);
            Fill(*this, sl, shape, matrix, figure, 0);
        }
        if (pen.subLineCount() == 1) {
            // Only the top-left edges move off the target's first row and column.
            agg::rounded_rect shape = RoundedRect(box.left == 0 ? 1 : box.left, box.top == 0 ? 1 : box.top, box.right,
                                                  box.bottom, radii.rx, radii.ry, curPen->width);
            pen.stroke(shape, matrix, false);
        } else {
            const bool drawn = ForEachSubLine(
                pen, getLineStyleRoundRectPos(box.left, box.top, box.right, box.bottom, radii.rx, radii.ry), 7,
                [&](const double* s) {
                    agg::rounded_rect shape = RoundedRect(s[0], s[1], s[2], s[3], s[5], s[6], s[4]);
                    pen.stroke(shape, matrix, false, s[4]);
                });
            if (!drawn) {
                return 0;
            }
        }
        RenderSolidStroke(*this, sl);
        return 1;
    });
}

void TqDC::roundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh)
{
    if (RecordRoundRect(*this, left, top, right, bottom, ew, eh)) {
        return;
    }
    Combined(
        *this, [&](char fill) { roundRect(left, top, right, bottom, ew, eh, fill); },
        [&] { fillRoundRect(left, top, right, bottom, ew, eh); });
}

void TqDC::frameRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh)
{
    if (RecordRoundRect(*this, left, top, right, bottom, ew, eh)) {
        return;
    }
    Frame(*this, [&] { roundRect(left, top, right, bottom, ew, eh, 0); });
}

void TqDC::fillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh)
{
    if (RecordRoundRect(*this, left, top, right, bottom, ew, eh)) {
        return;
    }
    FillOnly(*this, [&] {
        const _TqRect box = Ordered(left, top, right, bottom);
        const Radii radii = CornerRadii(ew, eh);
        const _TqRect figure = FigureBox(*this, box);
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::rounded_rect shape = RoundedRect(box.left, box.top, box.right, box.bottom, radii.rx, radii.ry, 0);
        agg::scanline_u8 sl;
        Fill(*this, sl, shape, matrix, figure, 0);
        return 1;
    });
}

// ---- ellipses ----

int TqDC::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom, char fill)
{
    if (!isBound() || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        const _TqRect box = Ordered(left, top, right, bottom);
        const EllipseGeometry e = EllipseOf(box);
        agg::trans_affine matrix = EllipseMatrix(*this, e);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        if (fill != 0) {
            agg::ellipse shape = BoxEllipse(e.cx, e.cy, e.rx, e.ry, 0);
            Fill(*this, sl, shape, matrix, FigureBox(*this, box), 1);
        }
        if (pen.subLineCount() == 1) {
            agg::ellipse shape = BoxEllipse(e.cx, e.cy, e.rx, e.ry, curPen->width);
            pen.stroke(shape, matrix, false);
        } else {
            const bool drawn = ForEachSubLine(pen, getLineStyleEllipsePos(e.rx, e.ry), 4, [&](const double* s) {
                agg::ellipse shape = BoxEllipse(e.cx, e.cy, s[0], s[1], s[2]);
                pen.stroke(shape, matrix, false, s[2], s[3]);
            });
            if (!drawn) {
                return 0;
            }
        }
        frameFigure(sl);
        return 1;
    });
}

void TqDC::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addEllipseObj)) {
        return;
    }
    Combined(
        *this, [&](char fill) { ellipse(left, top, right, bottom, fill); },
        [&] { fillEllipse(left, top, right, bottom); });
}

void TqDC::frameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addEllipseObj)) {
        return;
    }
    Frame(*this, [&] { ellipse(left, top, right, bottom, 0); });
}

void TqDC::fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (RecordBox(*this, left, top, right, bottom, &BObjPath::addEllipseObj)) {
        return;
    }
    FillOnly(*this, [&] {
        const _TqRect box = Ordered(left, top, right, bottom);
        const EllipseGeometry e = EllipseOf(box);
        agg::trans_affine matrix = EllipseMatrix(*this, e);
        agg::ellipse shape = BoxEllipse(e.cx, e.cy, e.rx, e.ry, 0);
        agg::scanline_u8 sl;
        Fill(*this, sl, shape, matrix, FigureBox(*this, box), 1);
        return 1;
    });
}
