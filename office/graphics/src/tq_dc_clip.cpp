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
    // Figures are cut at the clip's pixels, not at its edges: an outline cut at an edge
    // moves by a rounding there and blends the pixels inside the clip otherwise than the
    // figure drawn whole, which a redraw of part of a screen then leaves behind. The
    // rasterizer only keeps to the surface, what a figure can reach.
    rasterizer.clip_box(0, 0, renderer->width(), renderer->height());
    ApplyPixelClip();
}

void TqDC::ApplyPixelClip()
{
    if (!IsClipRect()) {
        renderer->reset_clipping(true);
        return;
    }
    const _TqRect& c = clipRect;
    // Disjoint clips intersect to a rectangle turned inside out: nothing is drawn, where the
    // renderer would order its corners into a box elsewhere.
    if (c.right <= c.left || c.bottom <= c.top) {
        renderer->clip_box_naked(1, 1, 0, 0);
        return;
    }
    // The renderer's box holds its last pixels; one off the surface leaves it empty.
    renderer->clip_box(c.left, c.top, c.right - 1, c.bottom - 1);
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
