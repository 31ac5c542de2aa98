// The base pen as the drawing context's colour calls need it: its colour and how it was
// made. Styles, arrows and the stroke settings come with the pens of the drawing context.
#pragma once

#include <cstdint>

class TqPen {
public:
    // Solid, 1 pixel wide, black.
    TqPen() = default;
    // colour 0x00BBGGRR; the width is at least 1.
    TqPen(int32_t penStyle, int32_t penWidth, uint32_t colour);
    virtual ~TqPen() = default;

    // The previous colour, 0x00BBGGRR.
    uint32_t setColor(uint8_t r, uint8_t g, uint8_t b);
    uint32_t getColor() const { return red | green << 8 | static_cast<uint32_t>(blue) << 16; }

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    int32_t style = 1;
    int32_t width = 1;
};
