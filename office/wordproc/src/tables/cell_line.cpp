#include "wordproc/tables/cell_line.h"

void CCellLine::setData(uint32_t colour, uint32_t styleWord, int32_t lineWidth)
{
    color = colour;
    style = styleWord;
    width = lineWidth;
}

bool CCellLine::isEqual(const CCellLine& other) const
{
    return color == other.color && style == other.style && width == other.width;
}

bool CCrossLine::isEqual(const CCrossLine& other) const
{
    return upLine.isEqual(other.upLine) && downLine.isEqual(other.downLine) && mask == other.mask;
}

bool CCellPen::isEqual(const CCellPen& other) const
{
    for (int side = kLeft; side <= kBottom; ++side) {
        if (!lines[side].isEqual(other.lines[side])) {
            return false;
        }
    }
    return true;
}
