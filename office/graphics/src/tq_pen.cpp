#include "graphics/tq_pen.h"

TqPen::TqPen(int32_t penStyle, int32_t penWidth, uint32_t colour)
    : red(static_cast<uint8_t>(colour)),
      green(static_cast<uint8_t>(colour >> 8)),
      blue(static_cast<uint8_t>(colour >> 16)),
      style(penStyle),
      width(penWidth < 1 ? 1 : penWidth)
{}

uint32_t TqPen::setColor(uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t previous = getColor();
    red = r;
    green = g;
    blue = b;
    return previous;
}
