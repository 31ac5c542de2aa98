// Clipping of the context: the base's clip rectangle carried into the rasterizer's clip
// box, the clip region's map as the renderer's mask, and the figure clip box.
#include <new>

#include "graphics/brgn2.h"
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
        rasterizer.clip_box(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);
    } else {
        rasterizer.clip_box(0, 0, width, height);
    }
}

BRgn2* TqDC::setClipRgn(BRgn2* region)
{
    BRgn2* previous = clipRegion;
    clipRegion = region;
    if (isBound()) {
        ApplyClipMask();
    }
    return previous;
}

void TqDC::ApplyClipMask()
{
    const uint8_t* mask = nullptr;
    if (clipRegion != nullptr) {
        FitRegionToTarget(*clipRegion);
        mask = clipRegion->getClipMap();
    }
    try {
        renderer->set_clip_mask(mask);
        renderer->reset_clipping(true);
    } catch (const std::bad_alloc&) {
        // No scratch row for the mask: draw nothing rather than ignore the clip.
        renderer->reset_clipping(false);
    }
}

void TqDC::clearClipRgn()
{
    if (renderer != nullptr) {
        renderer->set_clip_mask(nullptr);
    }
    if (clipRegion != nullptr) {
        clipRegion->clear();
    }
}

int TqDC::PtVisible(int32_t x, int32_t y)
{
    return clipRegion != nullptr ? clipRegion->ptInRegion(x, y) : 1;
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
