// The pointer's side of a shape: its frame hit within the tolerance after its handles, and
// placing a shape by fractional cell coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "sheetshapes/xls_shape.h"

namespace {

constexpr int kColumnUnits = 1024;
constexpr int kRowUnits = 256;

// A fractional cell coordinate as the cell and its share, kept within the sheet's cells.
void SplitCoordinate(double at, int units, int32_t& cell, uint16_t& offset)
{
    const double clamped = std::clamp(at, 0.0, 2147483647.0);
    const double whole = std::floor(clamped);
    cell = static_cast<int32_t>(whole);
    offset = static_cast<uint16_t>(std::min<double>(units - 1, std::floor((clamped - whole) * units)));
}

}  // namespace

int xlsShape::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    return hitHandleFirst(host, width, height, x, y, withKnobs) != 0 || xlsGRObject::hit(x, y, width, height, false)
               ? 1
               : 0;
}

int xlsShape::quadrantOf(double x0, double y0, double x1, double y1, const int (&byDirection)[4])
{
    return byDirection[(x0 > x1 ? 2 : 0) + (y0 > y1 ? 1 : 0)];
}

std::unique_ptr<xlsGRObjectPos> xlsShape::getPosSwapped(bool swapX, bool swapY)
{
    std::unique_ptr<xlsGRObjectPos> pos = xlsShape::getPos();
    if (swapX) {
        std::swap(pos->x1, pos->x2);
    }
    if (swapY) {
        std::swap(pos->y1, pos->y2);
    }
    return pos;
}

void xlsShape::setPos(double x0, double y0, double x1, double y1)
{
    xlsPosRange& anchor = getAnchor();
    int32_t col1, row1, col2, row2;
    SplitCoordinate(std::min(x0, x1), kColumnUnits, col1, anchor.m_left);
    SplitCoordinate(std::max(x0, x1), kColumnUnits, col2, anchor.m_right);
    SplitCoordinate(std::min(y0, y1), kRowUnits, row1, anchor.m_top);
    SplitCoordinate(std::max(y0, y1), kRowUnits, row2, anchor.m_bottom);
    anchor.set(row1, col1, row2, col2);
}

std::unique_ptr<xlsGRObjectPos> xlsShape::getPos()
{
    const xlsPosRange& anchor = getAnchor();
    auto pos = std::make_unique<xlsGRObjectPos>();
    pos->x1 = anchor.getCol1() + static_cast<double>(anchor.m_left) / kColumnUnits;
    pos->y1 = anchor.getRow1() + static_cast<double>(anchor.m_top) / kRowUnits;
    pos->x2 = anchor.getCol2() + static_cast<double>(anchor.m_right) / kColumnUnits;
    pos->y2 = anchor.getRow2() + static_cast<double>(anchor.m_bottom) / kRowUnits;
    return pos;
}
