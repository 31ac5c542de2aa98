// The clip region of the context: its mask is what the renderer multiplies into every
// pixel it draws, so the mask must have the target's rows exactly.
#include <new>

#include "graphics/brgn2.h"
#include "graphics/tq_dc.h"

BRgn2* TqDC::NewOwnRegion()
{
    try {
        return new BRgn2();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void TqDC::DeleteOwnRegion()
{
    delete ownClipRegion;
    ownClipRegion = nullptr;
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

// A region made for another surface keeps its shapes; only its mask is redrawn at the
// target's size, so a row of the mask is a row of the target.
void TqDC::FitRegionToTarget(BRgn2& region)
{
    if (region.width != width || region.height != height) {
        region.clearClipMap();
        region.width = width;
        region.height = height;
    }
}

void TqDC::ApplyClipMask()
{
    // Nothing is drawn until the region's mask is in place: a refused allocation may end
    // this midway, and the renderer must not keep a mask the region has freed.
    regionMask = nullptr;
    renderer->set_clip_mask(nullptr);
    renderer->reset_clipping(false);
    try {
        if (clipRegion != nullptr) {
            FitRegionToTarget(*clipRegion);
            regionMask = clipRegion->getClipMap();
            // Shapes without a mask (no memory for it) clip everything away, not nothing.
            if (regionMask == nullptr && clipRegion->hasShapes()) {
                return;
            }
        }
        renderer->set_clip_mask(regionMask);
        ApplyPixelClip();
    } catch (const std::bad_alloc&) {
        regionMask = nullptr;
    }
}

void TqDC::RefreshClipMask()
{
    if (renderer != nullptr && clipRegion != nullptr && renderer->clip_mask() == regionMask) {
        ApplyClipMask();
    }
}

void TqDC::clearClipRgn()
{
    regionMask = nullptr;
    if (renderer != nullptr) {
        renderer->set_clip_mask(nullptr);
        ApplyPixelClip();
    }
    if (clipRegion != nullptr) {
        clipRegion->clear();
    }
}

// A mask that cannot be built answers as the region does when it has none: visible.
int TqDC::PtVisible(int32_t x, int32_t y)
{
    try {
        return clipRegion != nullptr ? clipRegion->ptInRegion(x, y) : 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
