// The drawing state's records: colour words, pens and brushes as the graphic context holds
// them, and the porting API's pen and brush records they are set from.
#pragma once

#include <cstdint>

// A colour word is 0xAABBGGRR (red in the low byte); a pixel is RGB565 with red high.
namespace evecolor {
constexpr uint32_t Red(uint32_t c) { return c & 0xFF; }
constexpr uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint32_t Blue(uint32_t c) { return (c >> 16) & 0xFF; }
constexpr uint32_t Alpha(uint32_t c) { return c >> 24; }
constexpr uint16_t ToPixel(uint32_t c)
{
    return static_cast<uint16_t>((Red(c) >> 3) << 11 | (Green(c) >> 2) << 5 | (Blue(c) >> 3));
}
// A pixel read back: the channels' top bits, alpha 0.
constexpr uint32_t FromPixel(uint16_t p)
{
    return ((p >> 11) & 0x1F) << 3 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 19;
}
}  // namespace evecolor

struct ST_EVE_PEN {
    uint32_t color = 0xFF000000;
    uint16_t width = 1;
    uint32_t cap = 0;
    uint32_t join = 0;
    int32_t miterLimit = 0x40000;
    int32_t dashStyle = 0;
    uint16_t dashLength = 1;
    uint16_t gapLength = 1;
    uint8_t smooth = 1;
};

// A gradient stop: position in 16.16 (0 .. 1.0), then red, green, blue, alpha.
struct ST_EVE_GRADIENT_STOP {
    int32_t position;
    uint8_t red, green, blue, alpha;
};

enum : uint32_t {
    kEveBrushStroke = 1,
    kEveBrushPlain = 2,
    kEveBrushEvenOdd = 4,
    kEveBrushLinear = 8,
    kEveBrushRadial = 0x10,
};

struct ST_EVE_BRUSH {
    ST_EVE_BRUSH() { InitBrush(); }
    ~ST_EVE_BRUSH() { FreeStops(); }
    ST_EVE_BRUSH(const ST_EVE_BRUSH&) = delete;
    ST_EVE_BRUSH& operator=(const ST_EVE_BRUSH&) = delete;

    // Colour 0xFF000000, style 2, no stops, zero geometry, the identity matrix.
    void InitBrush();
    // Copies `count` stops; a failed allocation leaves none.
    void SetStops(const ST_EVE_GRADIENT_STOP* from, uint16_t count);
    void FreeStops();

    uint32_t color;
    uint32_t style;
    uint16_t stopCount;
    ST_EVE_GRADIENT_STOP* stops = nullptr;
    int32_t geometry[6];
    int32_t matrix[6];
};

// The porting API's records.
struct PAL_DC_PEN {
    uint32_t color;
    uint16_t width;
};

struct PAL_DC_PEN_EXINFO {
    uint32_t cap;
    uint32_t join;
    int32_t miterLimit;
    int32_t dashStyle;
    uint16_t dashLength;
    uint16_t gapLength;
    uint8_t smooth;
};

struct PAL_DC_BRUSH {
    uint32_t color;
};

struct PAL_DC_BRUSH_EXINFO {
    uint32_t style;
    ST_EVE_GRADIENT_STOP* stops;
    uint16_t stopCount;
    int32_t geometry[6];
    const int32_t* matrix;
};
