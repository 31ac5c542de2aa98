// The stroke pipeline's renderer and arrow heads: strokes already in the rasterizer are
// rendered with the pen at the stroke gamma; an arrow head is built in its own frame (tip
// at the origin, the line along +x) and added through the line's matrix, so it renders in
// the same pass as its line and takes its colour.
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_renderer_scanline.h>

#include <cmath>
#include <new>

#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "tq_dc_pattern.h"

namespace {

constexpr uint8_t kTriangleArrow = 1;
constexpr uint8_t kOpenArrow = 2;
constexpr uint8_t kStealthArrow = 3;
constexpr uint8_t kOvalArrow = 5;

void ClosedPolygon(agg::path_storage& path, std::initializer_list<agg::point_d> points)
{
    bool first = true;
    for (const agg::point_d& p : points) {
        if (first)
            path.move_to(p.x, p.y);
        else
            path.line_to(p.x, p.y);
        first = false;
    }
    path.close_polygon();
}

}  // namespace

bool TqDC::usableDashes(const _tagLOGDASH* dashes, int count, double scale)
{
    if (dashes == nullptr || count <= 0 || !std::isfinite(scale) || scale <= 0)
        return false;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(dashes[i].dash) || !std::isfinite(dashes[i].gap) || dashes[i].dash < 0 || dashes[i].gap < 0)
            return false;
        total += dashes[i].dash + dashes[i].gap;
    }
    return total * scale > 0 && std::isfinite(total * scale);
}

// Sweeps with a scanline of its own, as fills do: a refused growth of the caller's, swallowed
// here, would leave it writing through a null or freed array on its next use.
void TqDC::frameFigure(agg::scanline_u8&)
{
    if (renderer != nullptr && curPen != nullptr) {
        agg::scanline_u8 sl;
        RefreshClipMask();
        rasterizer.gamma_mode(strokeGammaMode);
        auto* viewerPen = dynamic_cast<TqKdwPen*>(curPen);
        agg_row_accessor_u8* pattern = viewerPen != nullptr ? viewerPen->getPatternRenderBuffer() : nullptr;
        try {
            if (pattern != nullptr)
                RenderPatternScanlines(rasterizer, sl, *renderer, *pattern, 0, 0, fillAlpha);
            else
                agg::render_scanlines_aa_solid(rasterizer, sl, *renderer,
                                               agg::rgba8(curPen->red, curPen->green, curPen->blue, curPen->alpha));
        } catch (const std::bad_alloc&) {
            // The stroke is lost; the rasterizer is reset below all the same.
        }
    }
    resetRasterizer();
}

void TqDC::addRasterizerFillLinePath(agg_path_base& path, int32_t lineWidth)
{
    agg_conv_stroke<agg_path_base> stroke(path);
    stroke.width(lineWidth);
    addRasterizerPath(stroke);
}

void TqDC::addArrowPath(const _tagLOGARROW* arrow, const agg::trans_affine& matrix, double dx, double dy, double x,
                        double y)
{
    if (arrow == nullptr || arrow->kind == 0 || arrow->size == 0 || curPen == nullptr)
        return;
    double length = 0;
    double halfWidth = 0;
    double back = 0;
    curPen->getArrowInfo(arrow, &length, &halfWidth, &back);
    if (length <= 0 && halfWidth <= 0)
        return;
    agg::trans_affine m = agg::trans_affine_rotation(std::atan2(dy, dx));
    m *= agg::trans_affine_translation(x, y);
    m *= matrix;

    if (arrow->kind == kOvalArrow) {
        agg::ellipse oval(0, 0, length, halfWidth);
        // Chords within 1/32 of a device pixel (AGG's default is 1/8): a head is small, and
        // its outline is most of what it shows.
        oval.approximation_scale(4 * m.scale());
        agg::conv_transform<agg::ellipse> placed(oval, m);
        addRasterizerPath(placed);
        return;
    }
    agg::path_storage head;
    if (arrow->kind == kOpenArrow) {
        const double base = curPen->getArrowLineWidth(kOpenArrow);
        head.move_to(base + length, -halfWidth);
        head.line_to(base, 0);
        head.line_to(base + length, halfWidth);
        agg_conv_stroke<agg::path_storage> stroke(head);
        stroke.width(curPen->effectiveWidth);
        stroke.line_cap(agg::round_cap);
        agg::conv_transform<agg_conv_stroke<agg::path_storage>> placed(stroke, m);
        addRasterizerPath(placed);
        return;
    }
    if (arrow->kind == kTriangleArrow)
        ClosedPolygon(head, {{0, 0}, {length, -halfWidth}, {length, halfWidth}});
    else if (arrow->kind == kStealthArrow)
        ClosedPolygon(head, {{0, 0}, {length, -halfWidth}, {back, 0}, {length, halfWidth}});
    else
        ClosedPolygon(head, {{-length, 0}, {0, -halfWidth}, {length, 0}, {0, halfWidth}});
    agg::conv_transform<agg::path_storage> placed(head, m);
    addRasterizerPath(placed);
}
