// Fills of one prepared outline: straight onto the context, in an effect's colour, or
// through a keyed bitmap that lets only the outline's inside or outside through.
#include <memory>

#include "dc_selection.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/brush_obj.h"

namespace {

constexpr int32_t kOutOfMemory = 32;

struct MaskBitmapFree {
    void operator()(_tBITMAPINFOHEADER* dib) const { TqFree(dib); }
};

// The lightening percentages of effects 3 to 6, as the rectangle fill uses them.
constexpr int32_t kOutlineEffectPercent[4] = {113, 130, 87, 60};

}  // namespace

void CBrushObj::drawPointDataUnit(TqDC* dc, CPointDataUnit& points)
{
    const uint32_t count = points.count();
    if (points.m_nKind == 8) {
        if (count >= 2) {
            dc->fillEllipse(points[0].x, points[0].y, points[1].x, points[1].y);
        }
        return;
    }
    if (points.m_nKind == 12) {
        if (count >= 3) {
            dc->fillRoundRect(points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y);
        }
        return;
    }
    DevicePoints copy = CopyDevicePoints(points.at(0), static_cast<int>(count), 0, BPoint(0, 0));
    if (copy != nullptr) {
        dc->fillPolygon(copy.get(), count);
    }
}

void CBrushObj::FillDrawUnitByEffect(TqDC* dc, CPointDataUnit& points, int effect) const
{
    if (!HasFill()) {
        return;
    }
    uint32_t colour = 0;
    if (effect == 0 || effect == 1) {
        colour = m_nFillType == kFillSolid ? m_nForeColor : 0;
    } else if (effect >= 3 && effect <= 6) {
        colour = light(m_nForeColor, kOutlineEffectPercent[effect - 3]);
    }
    if (colour == 0) {
        return;
    }
    DcSelection selection(dc);
    TqKdwBrush brush(colour);
    dc->setBrush(&brush);
    drawPointDataUnit(dc, points);
}

void CBrushObj::MaskDrawUnit(TqDC* dc, const BRect& rect, CPointDataUnit& points, uint32_t& fillColour,
                             uint32_t& maskColour, bool useFill)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // A rectangle without area has nothing to show: no bitmap is asked for, so no shortage
    // is reported.
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::unique_ptr<_tBITMAPINFOHEADER, MaskBitmapFree> owned(MakeDeviceDIB(width, height, 16));
    _tBITMAPINFOHEADER* bitmap = owned.get();
    if (bitmap == nullptr) {
        // A refusal the heap already reported keeps its own error word.
        g_FennikThreadAtom.loadState = kLoadEnded;
        if (Tqcontext.fatalErrorPending == 0) {
            g_FennikThreadAtom.errorCode = kOutOfMemory;
        }
        return;
    }
    // The outline's points sit on the target; the bitmap starts at the rectangle.
    CPointDataUnit local;
    local.m_nKind = points.m_nKind;
    const bool placed = local.resize(points.count()) != 0;
    for (uint32_t i = 0; placed && i < points.count(); ++i) {
        local[i] = BPoint(points[i].x - rect.left, points[i].y - rect.top);
    }
    if (placed && dc->target != nullptr) {
        FillColorDDB(bitmap, maskColour, 255);
        {
            TqDC inner;
            _TqBitmap binding{bitmap};
            if (inner.setBitmapDC(&binding) == 1) {
                TqKdwBrush brush(fillColour);
                TqKdwPen pen(1, 1, fillColour);
                DcSelection selection(&inner);
                selection.select(brush, pen);
                drawPointDataUnit(&inner, local);
                inner.clearBitmapDC();
            }
        }
        // The key is the engine's own RGB565 of the colour, so that it meets the pixels the
        // bitmap holds.
        const uint32_t key = TransparentRgb565Word(ColorWordTo565(useFill ? fillColour : maskColour));
        BitBltDDB(dc->target, rect.left, rect.top, bitmap, 0, 0, width, height, key);
    }
}
