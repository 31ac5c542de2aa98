// The clip region of the context. Placeholder until the region class lands: a region is
// held but not applied.
#include "graphics/tq_dc.h"

BRgn2* TqDC::setClipRgn(BRgn2* region)
{
    BRgn2* previous = clipRegion;
    clipRegion = region;
    return previous;
}

void TqDC::ApplyClipMask() {}
void TqDC::FitRegionToTarget(BRgn2&) {}

void TqDC::clearClipRgn()
{
    if (renderer != nullptr) {
        renderer->set_clip_mask(nullptr);
    }
}

int TqDC::PtVisible(int32_t, int32_t) { return 1; }

BRgn2* TqDC::NewOwnRegion() { return nullptr; }
void TqDC::DeleteOwnRegion() {}
