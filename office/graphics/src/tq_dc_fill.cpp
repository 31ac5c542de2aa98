// The fill pipeline: the outline in the rasterizer swept into the target with the current
// brush. Every fill runs as one atomic operation (no fiber switch inside), catches a short
// heap of AGG's cell storage, and leaves the rasterizer reset whatever happened.
#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/agg_stroke_snap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "tq_dc_pattern.h"

namespace {

// Truncated towards zero, within the int range.
int WholePixels(double v) { return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)); }

bool Finite(double l, double t, double r, double b)
{
    return std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b);
}

}  // namespace

// A scanline's cover arrays are freed before larger ones are allocated and keep the freed
// pointer when that allocation throws; arrays that were never allocated stay null, which is
// harmless. So every fill sweeps once with a scanline of its own.
void TqDC::resetRasterizer()
{
    rasterizer.full_reset();
    ApplyClipBox();
}

void TqDC::fillFigure(agg::scanline_u8&, double left, double top, double right, double bottom, char ellipseFlag)
{
    FennikAtomicOperation atomic(Tqcontext);
    try {
        agg::scanline_u8 sl;
        FillWithBrush(sl, left, top, right, bottom, ellipseFlag);
    } catch (const std::bad_alloc&) {
        // The figure is lost, the context stays usable.
    } catch (...) {
        // A stop of the engine operation: the figure must not stay for the next fill.
        resetRasterizer();
        throw;
    }
    resetRasterizer();
}

void TqDC::FillWithBrush(agg::scanline_u8& sl, double left, double top, double right, double bottom, char ellipseFlag)
{
    if (!isBound() || curBrush == nullptr || !Finite(left, top, right, bottom)) {
        return;
    }
    TqNormalizeDPos(left, top, right, bottom);
    // A box without area is the box of a line figure; only a point has nothing to lay out.
    if ((left == right && top == bottom) || right <= 0 || bottom <= 0) {
        return;
    }
    TqKdwBrush& brush = *curBrush;
    if (rotationAngle != 0 && !brush.isEnableRotate()) {
        UprightContentBox(left, top, right, bottom);
    }
    RefreshClipMask();
    rasterizer.filling_rule(polyFillMode == 0 ? agg::fill_even_odd : agg::fill_non_zero);
    switch (brush.kind) {
        case kTqBrushNone: return;
        case kTqBrushGradient:
            if (plainDrawing != 0) {
                agg::rgba8 half(0, 0, 0, fillAlpha);
                brush.getGradientHalfColor(&half.r, &half.g, &half.b);
                FillSolid(sl, half);
            } else {
                FillGradient(sl, left, top, right, bottom, ellipseFlag);
            }
            return;
        case kTqBrushPattern:
        case kTqBrushTiled:
        case kTqBrushStretched:
            if (brush.getRenderBuffer() != nullptr) {
                if (plainDrawing != 0) {
                    return;
                }
                if (brush.kind == kTqBrushPattern) {
                    FillPattern(sl, *brush.getRenderBuffer(), left, top);
                } else if (brush.kind == kTqBrushTiled) {
                    FillTiledPicture(brush, left, top, right, bottom);
                } else {
                    FillStretchedPicture(brush, left, top, right, bottom);
                }
                return;
            }
            break;
        default: break;
    }
    FillSolid(sl, agg::rgba8(brush.color.red, brush.color.green, brush.color.blue, fillAlpha));
}

// Content that does not turn with the figure stays upright over the turned figure's bounds.
void TqDC::UprightContentBox(double& left, double& top, double& right, double& bottom) const
{
    int32_t l = WholePixels(left);
    int32_t t = WholePixels(top);
    int32_t r = WholePixels(right);
    int32_t b = WholePixels(bottom);
    rotateBoundaryPos(l, t, r, b, rotationAngle);
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void TqDC::FillSolid(agg::scanline_u8& sl, const agg::rgba8& colour)
{
    agg::render_scanlines_aa_solid(rasterizer, sl, *renderer, colour);
}

void TqDC::fillLineFigure(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    agg::trans_affine matrix;
    if (rotationAngle != 0 || flipMode != 0) {
        setTranslationByRect(matrix, left, top, right, bottom, 0);
    }
    try {
        addRasterizerTransFillLinePath(path, matrix, 1);
    } catch (const std::bad_alloc&) {
        resetRasterizer();
        return;
    }
    agg::scanline_u8 sl;
    fillFigure(sl, left, top, right, bottom, 0);
}

void TqDC::fillLineFigure(agg_path_base& path, const _TqRect* box)
{
    if (box != nullptr) {
        fillLineFigure(path, box->left, box->top, box->right, box->bottom);
    } else {
        resetRasterizer();
    }
}

// The stroke of the line, through the figure's matrix: a figure without area has nothing
// else to fill.
void TqDC::addRasterizerTransFillLinePath(agg_path_base& path, agg::trans_affine& matrix, int32_t lineWidth)
{
    agg_conv_stroke<agg_path_base> stroke(path);
    stroke.width(lineWidth);
    agg::conv_transform<agg_conv_stroke<agg_path_base>> transformed(stroke, matrix);
    rasterizer.add_path(transformed);
}

// The pattern's origin at the box's top-left corner, repeated both ways.
void TqDC::FillPattern(agg::scanline_u8& sl, agg_row_accessor_u8& pattern, double left, double top)
{
    RenderPatternScanlines(rasterizer, sl, *renderer, pattern, -WholePixels(left), -WholePixels(top), fillAlpha);
}
