// The arc: the quarter of its ellipse its frame holds, its hit test and its placement.
#include <memory>

#include "sheetshapes/xls_preset_shapes.h"

void xlsShapeArc::getRectAndStartEnd(int width, int height)
{
    drawQuadrant = static_cast<int16_t>(getQuadrant() & 3);
    BRect r(0, 0, width - 1, height - 1);
    if (width < 0) {
        r.left = width + 1;
        r.right = 0;
        drawQuadrant = mirrorX[static_cast<size_t>(drawQuadrant)];
        width = -width;
    }
    if (height < 0) {
        r.top = height + 1;
        r.bottom = 0;
        drawQuadrant = mirrorY[static_cast<size_t>(drawQuadrant)];
        height = -height;
    }
    frameRect = BRect(m_origin.x, m_origin.y, m_origin.x + width - 1, m_origin.y + height - 1);
    switch (drawQuadrant) {
        case 0: ellipseRect = BRect(r.left + 1 - width, r.top, r.right + 1, r.bottom + height); break;
        case 1: ellipseRect = BRect(r.left, r.top, r.right + width, r.bottom + height); break;
        case 2: ellipseRect = BRect(r.left, r.top + 1 - height, r.right + width, r.bottom + 1); break;
        default: ellipseRect = BRect(r.left + 1 - width, r.top + 1 - height, r.right + 1, r.bottom + 1); break;
    }
}

int xlsShapeArc::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    if (!inBoundingRect(width, height, x, y, kHitTolerance)) {
        return 0;
    }
    getRectAndStartEnd(width, height);
    return hitOval(ellipseRect.right - ellipseRect.left, ellipseRect.bottom - ellipseRect.top, x - ellipseRect.left,
                   y - ellipseRect.top, getBrush()->getPattern() == 0)
               ? 1
               : 0;
}

void xlsShapeArc::setPos(double x0, double y0, double x1, double y1)
{
    xlsShape::setPos(x0, y0, x1, y1);
    // The quarter of the ellipse the frame holds by the direction it was placed in.
    static constexpr int kQuadrants[4] = {1, 2, 0, 3};
    setQuadrant(quadrantOf(x0, y0, x1, y1, kQuadrants));
}

std::unique_ptr<xlsGRObjectPos> xlsShapeArc::getPos()
{
    const int quadrant = getQuadrant();
    return getPosSwapped(quadrant == 0 || quadrant == 3, quadrant == 2 || quadrant == 3);
}
