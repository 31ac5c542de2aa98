// Clipping of the context: the base's clip rectangle carried into the rasterizer's clip
// box, and the figure clip box.
#include <algorithm>
#include <new>

#include "graphics/tq_dc.h"
#include "rt/mem_pool.h"

void TqDC::setClipRect(const _TqRect* rect)
{
    TqDCBase::setClipRect(rect);
    ApplyClipBox();
}

void TqDC::intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TqDCBase::intersectClipRect(left, top, right, bottom);
    ApplyClipBox();
}

void TqDC::ApplyClipBox()
{
    if (!isBound()) {
        return;
    }
    if (IsClipRect()) {
        // Disjoint clips intersect to a rectangle turned inside out; the rasterizer would
        // order its corners into a box elsewhere. It is a box without area instead.
        const _TqRect& c = clipRect;
        rasterizer.clip_box(c.left, c.top, std::max(c.left, c.right), std::max(c.top, c.bottom));
    } else {
        // The renderer's surface: what a figure can reach.
        rasterizer.clip_box(0, 0, renderer->width(), renderer->height());
    }
}

void TqDC::setFigureClipBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    setFigureClipBox(_TqRect{left, top, right, bottom});
}

void TqDC::setFigureClipBox(_TqRect box)
{
    if (figureClipBox == nullptr) {
        figureClipBox = static_cast<_TqRect*>(TqMalloc(static_cast<int>(sizeof(_TqRect))));
        if (figureClipBox == nullptr) {
            return;
        }
    }
    *figureClipBox = box;
}

void TqDC::clearFigureClipBox()
{
    TqFree(figureClipBox);
    figureClipBox = nullptr;
}
