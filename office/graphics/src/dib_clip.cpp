#include "dib_clip.h"

#include <algorithm>

#include "graphics/dib.h"

bool ClipAxis(int32_t targetPoint, int32_t targetSize, int32_t sourcePoint, int32_t sourceSize, int32_t length,
              int32_t planePoint, int32_t planeSize, AxisSpan* span)
{
    bool mirror = length < 0;
    int64_t n = mirror ? -int64_t{length} : length;
    int64_t t0 = mirror ? int64_t{targetPoint} - n : targetPoint;
    int64_t s0 = sourcePoint;
    // Offsets k in [first, last) that keep every position inside its bitmap.
    int64_t first = std::max<int64_t>(0, -t0);
    int64_t last = std::min<int64_t>(n, targetSize - t0);
    if (mirror) {
        // source position s0 + n - 1 - k
        first = std::max<int64_t>(first, s0 + n - sourceSize);
        last = std::min<int64_t>(last, s0 + n);
    } else {
        first = std::max<int64_t>(first, -s0);
        last = std::min<int64_t>(last, sourceSize - s0);
    }
    first = std::max<int64_t>(first, -int64_t{planePoint});
    last = std::min<int64_t>(last, int64_t{planeSize} - planePoint);
    if (first >= last) {
        return false;
    }
    span->target = static_cast<int32_t>(t0 + first);
    span->source = static_cast<int32_t>(mirror ? s0 + n - 1 - first : s0 + first);
    span->plane = static_cast<int32_t>(planePoint + first);
    span->count = static_cast<int32_t>(last - first);
    span->step = mirror ? -1 : 1;
    return true;
}

bool ClipBlock(const DibLayout& target, int32_t x, int32_t y, const DibLayout& source, int32_t sx, int32_t sy,
               int32_t width, int32_t height, const PlaneWindow* plane, BlitBlock* block)
{
    // Without a plane the plane is the whole block, which clips nothing.
    PlaneWindow open{0, 0, INT32_MAX, INT32_MAX};
    const PlaneWindow& p = plane != nullptr ? *plane : open;
    return ClipAxis(x, target.width, sx, source.width, width, p.x, p.width, &block->x) &&
           ClipAxis(y, target.height, sy, source.height, height, p.y, p.height, &block->y);
}

CopyOrder OrderForOverlap(bool sameBitmap, const BlitBlock& block)
{
    CopyOrder order;
    if (sameBitmap) {
        order.rowsBackward = block.y.source < block.y.target;
        order.pixelsBackward = block.y.source == block.y.target && block.x.source < block.x.target;
    }
    return order;
}
