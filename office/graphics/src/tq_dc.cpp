// The drawing context's lifetime, the selection of pens, brushes and fonts, the current
// point, and the operations that come with the image and clip-region work.
#include "graphics/tq_dc.h"

#include "fonts/bfont.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "tq_pool_object.h"

namespace {

template <class Slot, class Value>
Slot* Select(Slot*& current, Value* chosen)
{
    if (chosen == nullptr) {
        return nullptr;
    }
    Slot* previous = current;
    current = chosen;
    return previous;
}

}  // namespace

TqDC::TqDC()
{
    // A short heap ends the operation inside any of these: no destructor runs for a context
    // whose constructor did not finish, so what was made goes here.
    try {
        ownBrush = NewPoolObject<TqKdwBrush>();
        ownPen = NewPoolObject<TqKdwPen>();
        ownClipRegion = NewOwnRegion();
        ownFont = NewPoolObject<BFont>();
    } catch (...) {
        DeletePoolObject(ownFont);
        DeleteOwnRegion();
        DeletePoolObject(ownPen);
        DeletePoolObject(ownBrush);
        throw;
    }
    curBrush = ownBrush;
    curPen = ownPen;
    clipRegion = ownClipRegion;
    curFont = ownFont;
}

TqDC::~TqDC()
{
    clearBitmapDC();
    DeletePoolObject(ownPen);
    DeletePoolObject(ownBrush);
    DeleteOwnRegion();
    DeletePoolObject(ownFont);
    clearFigureClipBox();
    curPen = nullptr;
    curBrush = nullptr;
    curFont = nullptr;
    clipRegion = nullptr;
}

int32_t TqDC::setROP2(int32_t rop)
{
    const int32_t previous = TqDCBase::setROP2(rop);
    if (pixelFormat != nullptr) {
        pixelFormat->set_rop2(static_cast<uint8_t>(rop));
    }
    return previous;
}

TqPen* TqDC::setPen(TqPen* pen) { return Select(curPen, pen); }
TqPen* TqDC::setPen(TqKdwPen* pen) { return Select(curPen, static_cast<TqPen*>(pen)); }
TqKdwBrush* TqDC::setBrush(TqKdwBrush* brush) { return Select(curBrush, brush); }
BFont* TqDC::setFont(BFont* font) { return Select(curFont, font); }

void TqDC::moveTo(double x, double y)
{
    if (recording != 0) {
        objPath.addLineObj(x, y, 1);
        return;
    }
    curPoint = tagBDPoint{x, y};
}

void TqDC::primitiveLineTo(double x, double y)
{
    const uint8_t saved = strokeGammaMode;
    strokeGammaMode = 2;
    lineTo(x, y);
    strokeGammaMode = saved;
}

uint8_t TqDC::getLineCap() const { return curPen == nullptr || curPen->style == 255 ? 0 : curPen->lineCap; }

uint8_t TqDC::getLineJoin() const { return curPen == nullptr || curPen->style == 255 ? 0 : curPen->lineJoin; }
