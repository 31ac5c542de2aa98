// Lines and fills with a temporary pen or brush, the context's own put back afterwards.
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/util.h"

namespace {

constexpr int kSolidPenStyle = 1;
// The pattern that asks for a plain fill.
constexpr int kSolidFill = -1;

void StrokeWith(TqDC* dc, int style, int32_t width, uint32_t colour, void (*stroke)(TqDC*, const int32_t*),
                const int32_t* c, int8_t kind = 1)
{
    if (dc == nullptr) {
        return;
    }
    TqKdwPen pen(style, width < 1 ? 1 : width, colour);
    pen.setLineStyle(kind);
    TqPen* previous = dc->setPen(&pen);
    stroke(dc, c);
    dc->setPen(previous);
}

}  // namespace

void CUtil::drawLine(TqDC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t colour)
{
    CDrawObj::drawLine(dc, x1, y1, x2, y2, kSolidPenStyle, width, colour);
}

void CDrawObj::drawLine(TqDC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int32_t width,
                        uint32_t colour, int8_t kind)
{
    const int32_t c[4] = {x1, y1, x2, y2};
    StrokeWith(
        dc, style, width, colour, [](TqDC* d, const int32_t* p) { d->drawLine(p[0], p[1], p[2], p[3]); }, c, kind);
}

void CDrawObj::drawRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int style, int32_t width,
                        uint32_t colour, int8_t kind)
{
    const int32_t c[4] = {left, top, right, bottom};
    StrokeWith(
        dc, style, width, colour, [](TqDC* d, const int32_t* p) { d->frameRect(p[0], p[1], p[2], p[3]); }, c, kind);
}

void CDrawObj::fillRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int pattern,
                        uint32_t colour)
{
    if (dc == nullptr) {
        return;
    }
    TqKdwBrush brush(colour);
    TqKdwBrush* previous = nullptr;
    if (pattern != kSolidFill) {
        if (colour == CBrushObj::kNoColor) {
            return;  // a pattern without a colour fills nothing
        }
        // A pattern the table lacks leaves the brush solid, as the fill would draw it.
        CBrushObj fill;
        fill.m_nFillType = CBrushObj::kFillPattern;
        fill.m_nPattern = pattern;
        fill.m_nForeColor = colour;
        previous = fill.GetBrush(dc, brush);
    } else {
        previous = dc->setBrush(&brush);
    }
    dc->fillRect(left, top, right, bottom);
    dc->setBrush(previous);
}
