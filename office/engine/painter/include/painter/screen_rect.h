// Rectangles of the painter's pixel spaces, right and bottom exclusive (unlike BRect's own
// inclusive helpers): the overlap, emptiness, a move and the size.
#pragma once

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

// The common part, or (0, 0, 0, 0) when the two share no pixel.
BRect Intersection(const BRect& a, const BRect& b);
bool IsEmpty(const BRect& r);
BRect Moved(const BRect& r, int32_t dx, int32_t dy);
BSize SizeOf(const BRect& r);
// The rectangle of `size` whose top-left is `origin`.
BRect PlacedAt(const BPoint& origin, const BSize& size);
// The two share at least one pixel.
bool Overlaps(const BRect& a, const BRect& b);
// The two share a pixel or an edge.
bool Touches(const BRect& a, const BRect& b);
