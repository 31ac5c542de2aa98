// Helpers of the page and document drawing: page twips to the screen, and the painter's
// drawing context.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

struct _tBITMAPINFOHEADER;
class CDrawUnit;
class CPage;
class FennikDoc;
class TqDC;
struct Painter;

void PageRectToScreen(const FennikDoc* doc, const CPage* page, BRect& rect);
void PageRectToScreen(const FennikDoc* doc, int pageNum, BRect& rect);
// Null without a painter.
TqDC* PainterContext(Painter* painter);
// The open document and the painter's context a rendering draws with, and the unit filled
// from the engine; false without either.
bool BeginRendering(Painter* painter, FennikDoc*& doc, TqDC*& dc, CDrawUnit& unit);

// The painter's context pointed at a new bitmap filled with a colour, without clip, for one
// rendering (with `wholeArea` the document's invalid area is the whole bitmap meanwhile);
// context, clip and area are put back when it goes. The bitmap goes with it unless taken;
// a rendering cut short by an engine error is not taken.
class RenderTarget {
public:
    RenderTarget(FennikDoc* doc, TqDC* dc, int32_t width, int32_t height, uint32_t fill, bool wholeArea);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    // Null when the bitmap could not be made.
    _tBITMAPINFOHEADER* bitmap() const { return dib; }
    // The drawn bitmap, the caller's to free; null when an error arose while drawing.
    _tBITMAPINFOHEADER* take();

private:
    FennikDoc* doc;
    TqDC* dc;
    _tBITMAPINFOHEADER* dib = nullptr;
    _tBITMAPINFOHEADER* previousTarget = nullptr;
    _TqRect previousClip{0, 0, 0, 0};
    BRect previousArea;
    uint8_t previousFlags = 0;
    bool bound = false;
    int fatalBefore = 0;
};
