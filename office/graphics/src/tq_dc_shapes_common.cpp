#include <agg_renderer_scanline.h>

#include <cmath>

#include "ebase/tq_units.h"
#include "rt/mem_pool.h"
#include "tq_dc_shapes.h"

namespace tq_shapes {

agg::trans_affine BoxMatrix(const TqDC& dc, const _TqRect& box, bool integerHalves)
{
    agg::trans_affine matrix;
    if (dc.rotationAngle != 0 || dc.flipMode != 0) {
        dc.setTranslationByRect(matrix, box.left, box.top, box.right, box.bottom, integerHalves ? 1 : 0);
    }
    return matrix;
}

_TqRect Ordered(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TqNormalizePos(left, top, right, bottom);
    return {left, top, right, bottom};
}

PenStroke::PenStroke(TqDC& dc) : dc_(dc)
{
    const TqPen* pen = dc.curPen;
    if (dc.plainDrawing != 0) {
        return;
    }
    compound_ = pen->lineStyle;
    // Only the viewer pen knows its dash pairs; a base pen strokes solid.
    const auto* viewerPen = dynamic_cast<const TqKdwPen*>(pen);
    if (pen->style != 1 && viewerPen != nullptr) {
        int32_t count = 0;
        dashes_ = viewerPen->getLogDesh(&count);
        dashCount_ = dashes_ != nullptr ? count : 0;
    }
}

PenStroke::~PenStroke() { TqFree(dashes_); }

OwnedDoubles::~OwnedDoubles() { TqFree(block_); }

void RenderSolidStroke(TqDC& dc, agg::scanline_u8& sl)
{
    dc.RefreshClipMask();
    const TqPen& pen = *dc.curPen;
    dc.rasterizer.gamma_mode(dc.strokeGammaMode);
    agg::render_scanlines_aa_solid(dc.rasterizer, sl, *dc.renderer,
                                   agg::rgba8(pen.red, pen.green, pen.blue, pen.alpha));
    dc.resetRasterizer();
}

void RenderSolid(TqDC& dc, agg::scanline_u8& sl, uint8_t r, uint8_t g, uint8_t b)
{
    dc.RefreshClipMask();
    dc.rasterizer.filling_rule(agg::fill_non_zero);
    dc.rasterizer.gamma_mode(0);
    agg::render_scanlines_aa_solid(dc.rasterizer, sl, *dc.renderer, agg::rgba8(r, g, b, dc.fillAlpha));
    dc.resetRasterizer();
}

void SetAliased(TqDC& dc, bool aliased) { dc.rasterizer.aliased(aliased); }

ArrowEnds ArrowsAtEnds(const LineEnds& ends, const _tagLOGARROW* head, const _tagLOGARROW* tail)
{
    if (!ends.valid) {
        return {nullptr, {0, 0}, {0, 0}, nullptr, {0, 0}, {0, 0}};
    }
    return {head, ends.head, {ends.head.x + ends.headInto.x, ends.head.y + ends.headInto.y},
            tail, ends.tail, {ends.tail.x + ends.tailInto.x, ends.tail.y + ends.tailInto.y}};
}

namespace {

void AddArrowHead(TqDC& dc, const _tagLOGARROW* arrow, const tagBDPoint& tip, const tagBDPoint& aim,
                  const agg::trans_affine& matrix)
{
    // A head aimed from its own tip has no direction to point in.
    if (arrow != nullptr && (aim.x != tip.x || aim.y != tip.y)) {
        dc.addArrowPath(arrow, matrix, aim.x - tip.x, aim.y - tip.y, tip.x, tip.y);
    }
}

}  // namespace

void AddArrowHeads(TqDC& dc, const ArrowEnds& arrows, const agg::trans_affine& matrix)
{
    AddArrowHead(dc, arrows.tail, arrows.tailTip, arrows.tailAim, matrix);
    AddArrowHead(dc, arrows.head, arrows.headTip, arrows.headAim, matrix);
}

_tagARROWCPOINTINFO* ArrowCut(const TqPen& pen, const _tagLOGARROW* arrow, _tagARROWCPOINTINFO& record)
{
    if (arrow == nullptr) {
        return nullptr;
    }
    double cut = 0;
    record.offset = pen.getArrowInfo(arrow, nullptr, nullptr, &cut);
    record.direction = cut;
    return &record;
}

bool ShortenLine(const TqPen& pen, const _tagLOGARROW* head, const _tagLOGARROW* tail, tagBDPoint& from, tagBDPoint& to)
{
    _tagARROWCPOINTINFO headCut{};
    _tagARROWCPOINTINFO tailCut{};
    const double cut1 = ArrowCut(pen, tail, tailCut) != nullptr ? tailCut.offset : 0;
    const double cut2 = ArrowCut(pen, head, headCut) != nullptr ? headCut.offset : 0;
    // Cuts that meet or pass each other leave nothing between them.
    if (cut1 + cut2 > 0 && cut1 + cut2 >= std::hypot(to.x - from.x, to.y - from.y)) {
        return false;
    }
    double left1 = cut1;
    double left2 = cut2;
    const tagBDPoint p1 = from;
    const tagBDPoint p2 = to;
    return getLineOffsetByArrow(p1, p2, &left1, &left2, &from, &to) != 0;
}

}  // namespace tq_shapes
