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
    regionMask = nullptr;
    bool usable = true;
    try {
        if (clipRegion != nullptr) {
            FitRegionToTarget(*clipRegion);
            regionMask = clipRegion->getClipMap();
            usable = regionMask != nullptr || clipRegion->empty();
        }
    } catch (const std::bad_alloc&) {
        usable = false;
    }
    // A region whose mask cannot be made (a short heap): nothing is drawn rather than all of
    // it, until a later operation makes the mask.
    renderer->set_clip_mask(regionMask);
    renderer->reset_clipping(usable);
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
        renderer->reset_clipping(true);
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
