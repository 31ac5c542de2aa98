// The stroke pipeline's renderer and arrow heads: strokes already in the rasterizer are
// rendered with the pen at the stroke gamma; an arrow head is built in its own frame (tip
// at the origin, the line along +x) and added through the line's matrix, so it renders in
// the same pass as its line and takes its colour.
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_renderer_scanline.h>

#include <algorithm>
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

double TqDC::dashPeriod(const _tagLOGDASH* dashes, int count, double scale)
{
    // AGG's dash generator keeps the first 16 pairs (its private max_dashes of 32 lengths)
    // and ignores the rest.
    constexpr int kPairsKept = 16;
    const int kept = std::min(count, kPairsKept);
    double total = 0;
    for (int i = 0; i < kept; ++i)
        total += dashes[i].dash + dashes[i].gap;
    return total * scale;
}

bool TqDC::usableDashes(const _tagLOGDASH* dashes, int count, double scale)
{
    if (dashes == nullptr || count <= 0 || !std::isfinite(scale) || scale <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(dashes[i].dash) || !std::isfinite(dashes[i].gap) || dashes[i].dash < 0 || dashes[i].gap < 0)
            return false;
    }
    const double period = dashPeriod(dashes, count, scale);
    return period > 0 && std::isfinite(period);
}

agg::rect_d TqDC::dashWindow(const agg::trans_affine& matrix, double strokeWidth) const
{
    if (renderer == nullptr)
        return agg::rect_d(0, 0, -1, -1);
    // A pixel beyond the target, then the stroke's reach (half its width times the miter
    // limit of 2, more than any cap) in the figure's own space.
    const double corners[4][2] = {{-1.0, -1.0},
                                  {renderer->width() + 1.0, -1.0},
                                  {-1.0, renderer->height() + 1.0},
                                  {renderer->width() + 1.0, renderer->height() + 1.0}};
    agg::trans_affine inverse = matrix;
    inverse.invert();
    agg::rect_d window(1e300, 1e300, -1e300, -1e300);
    for (const auto& corner : corners) {
        double x = corner[0];
        double y = corner[1];
        inverse.transform(&x, &y);
        window.x1 = std::min(window.x1, x);
        window.y1 = std::min(window.y1, y);
        window.x2 = std::max(window.x2, x);
        window.y2 = std::max(window.y2, y);
    }
    if (!std::isfinite(window.x1 + window.y1 + window.x2 + window.y2))
        return agg::rect_d(0, 0, -1, -1);  // a matrix that flattens the figure shows nothing of it
    const double reach = StrokeWidthOrPen(strokeWidth) + 1;
    window.x1 -= reach;
    window.y1 -= reach;
    window.x2 += reach;
    window.y2 += reach;
    return window;
}

void TqDC::frameFigure(agg::scanline_u8&)
{
    if (renderer != nullptr && curPen != nullptr) {
        RefreshClipMask();
        rasterizer.gamma_mode(strokeGammaMode);
        auto* viewerPen = dynamic_cast<TqKdwPen*>(curPen);
        agg_row_accessor_u8* pattern = viewerPen != nullptr ? viewerPen->getPatternRenderBuffer() : nullptr;
        try {
            // AGG's scanline keeps a freed array when its growth is refused: one that dies here.
            agg::scanline_u8 sl;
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
    // A head at no finite place or turn shows nowhere (and the oval's step count would come
    // from a NaN scale).
    if (!std::isfinite(m.sx + m.shy + m.shx + m.sy + m.tx + m.ty))
        return;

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
