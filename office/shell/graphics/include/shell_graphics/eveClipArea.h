// The rectangle clipper the 2D renderer uses: one inclusive rectangle, intersections of
// rectangles and Cohen-Sutherland clipping of segments.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"

class eveClipArea : public common_IHeapOpInline {
public:
    eveClipArea() = default;
    explicit eveClipArea(const tq_tagRECT* rect) { SetRect(rect); }

    void SetRect(const tq_tagRECT* rect);
    bool IsIntersectRect(int32_t l, int32_t t, int32_t r, int32_t b) const;
    bool IsIntersectRect(const tq_tagRECT* rect) const;
    // Orders each pair, then intersects: false (nothing written) when nothing is left.
    bool GetIntersectRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) const;
    bool IsPointInRect(int32_t x, int32_t y) const;
    bool IsPointInRect(const tq_tagPOINT* p) const;
    // Outcode: 1 below, 2 above, 4 left, 8 right.
    uint32_t FindLocation(int32_t x, int32_t y) const;
    // The segment clipped to the rectangle; false when none of it is inside.
    bool GetIntersectLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const;

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
