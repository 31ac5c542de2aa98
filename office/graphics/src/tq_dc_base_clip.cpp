// Clip rectangle and clip bands of the drawing context's base.
#include <algorithm>

#include "graphics/tq_dc_base.h"

_TqRect TqDCBase::Clamped(const _TqRect& r) const
{
    return {std::max(0, r.left), std::max(0, r.top), std::min(r.right, width), std::min(r.bottom, height)};
}

void TqDCBase::setClipRect(const _TqRect* rect) { clipRect = rect != nullptr ? Clamped(*rect) : _TqRect{0, 0, 0, 0}; }

void TqDCBase::setClipHRect(const _TqRect* rect)
{
    clipHBand = rect != nullptr ? Clamped(*rect) : _TqRect{0, 0, 0, 0};
    if (rect != nullptr) {
        intersectClipCheck();
    }
}

void TqDCBase::setClipVRect(const _TqRect* rect)
{
    clipVBand = rect != nullptr ? Clamped(*rect) : _TqRect{0, 0, 0, 0};
    if (rect != nullptr) {
        intersectClipCheck();
    }
}

// Glyphs are drawn once per band; the vertical band gives up the rows the horizontal band
// already covers. Bands side by side share no pixel, so they keep their rows.
void TqDCBase::intersectClipCheck()
{
    if (!IsSet(clipHBand) || !IsSet(clipVBand)) {
        return;
    }
    const _TqRect& h = clipHBand;
    _TqRect& v = clipVBand;
    if (v.right <= h.left || h.right <= v.left) {
        return;
    }
    if (v.bottom > h.bottom && v.top < h.bottom) {
        v.top = h.bottom;
    } else if (v.top < h.top && v.bottom > h.top) {
        v.bottom = h.top;
    }
}

void TqDCBase::intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left == right || top == bottom) {
        setClipRect(nullptr);
        return;
    }
    _TqRect& c = clipRect;
    if (c.left == c.right || c.top == c.bottom) {
        c = {left, top, right, bottom};
    } else {
        c = {std::max(c.left, left), std::max(c.top, top), std::min(c.right, right), std::min(c.bottom, bottom)};
    }
    c.left = std::max(0, c.left);
    c.top = std::max(0, c.top);
    c.right = std::min(c.right, width);
    if (c.bottom < height) {
        return;
    }
    if (c.right == width && c.left == 0 && c.top == 0) {
        setClipRect(nullptr);
    } else {
        c.bottom = height;
    }
}

bool TqDCBase::ptInClipRect(int32_t x, int32_t y) const
{
    if (!IsSet(clipRect)) {
        return true;
    }
    return clipRect.left <= x && x < clipRect.right && clipRect.top <= y && y < clipRect.bottom;
}

int TqDCBase::PtVisible(tagBPoint point) { return PtVisible(point.x, point.y); }
