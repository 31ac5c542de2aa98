// The drawing objects' device helpers that text drawing uses: a filled rectangle, a line and
// a rectangle outline, each with a temporary pen or brush and the context's own restored.
#pragma once

#include <cstdint>

class TqDC;

class CDrawObj {
public:
    // Pattern -1 (or 0) is solid; other hatch patterns are drawn solid in the colour.
    static void fillRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int pattern,
                         uint32_t colour);
    static void drawLine(TqDC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int32_t width,
                         uint32_t colour);
    static void drawRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int style, int32_t width,
                         uint32_t colour);
};
