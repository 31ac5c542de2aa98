// The selection handles of chart elements: five-pixel squares on corners, edge middles,
// line ends and the centres of bars, polygons and slices.
#include "sheetchart/xls_chart_painter.h"

void xlsChartPainter::addSelRgn(xlsRgn& region, int32_t x, int32_t y) { region.add(x - 2, y - 2, x + 3, y + 3); }

void xlsChartPainter::getSelRgn4Line(xlsRgn& region, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool mid,
                                     bool ends)
{
    if (ends) {
        addSelRgn(region, x1, y1);
        addSelRgn(region, x2, y2);
    }
    if (mid) {
        addSelRgn(region, x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2);
    }
}

void xlsChartPainter::getSelRgn4Line(xlsRgn& region, const BRect& line, bool mid, bool ends)
{
    getSelRgn4Line(region, line.left, line.top, line.right, line.bottom, mid, ends);
}

void xlsChartPainter::getSelRgn4RectCorners(xlsRgn& region, const xlsRectangle& rect)
{
    const int32_t r = rect.right() - 1;
    const int32_t b = rect.bottom() - 1;
    addSelRgn(region, rect.m_x, rect.m_y);
    addSelRgn(region, r, rect.m_y);
    addSelRgn(region, rect.m_x, b);
    addSelRgn(region, r, b);
}

void xlsChartPainter::getSelRgn4RectEnds(xlsRgn& region, const xlsRectangle& rect)
{
    addSelRgn(region, rect.midX(), rect.m_y);
    addSelRgn(region, rect.midX(), rect.bottom() - 1);
}

void xlsChartPainter::getSelRgn4RectSides(xlsRgn& region, const xlsRectangle& rect)
{
    addSelRgn(region, rect.m_x, rect.midY());
    addSelRgn(region, rect.right() - 1, rect.midY());
}

void xlsChartPainter::getSelRgn4Rect(xlsRgn& region, const xlsRectangle& rect)
{
    getSelRgn4RectCorners(region, rect);
    getSelRgn4RectEnds(region, rect);
    getSelRgn4RectSides(region, rect);
}

void xlsChartPainter::getSelRgn4RectCenter(xlsRgn& region, const xlsRectangle& rect)
{
    addSelRgn(region, rect.midX(), rect.midY());
}

void xlsChartPainter::getSelRgn4RectsCenter(xlsRgn& region, xlsArray* rects)
{
    for (int i = rects != nullptr ? rects->getSize() - 1 : -1; i >= 0; --i) {
        const xlsRectangle* rect = getRect(rects, i);
        if (rect != nullptr) {
            getSelRgn4RectCenter(region, *rect);
        }
    }
}

void xlsChartPainter::getSelRgn4PolyCenter(xlsRgn& region, const std::vector<BPoint>& points)
{
    if (points.empty()) {
        return;
    }
    const BPoint& first = points.front();
    const BPoint& half = points[points.size() / 2];
    addSelRgn(region, first.x, first.y + (half.y - first.y) / 2);
}

void xlsChartPainter::getSelRgn4MidPieSlice(xlsRgn& region, const std::vector<BPoint>& points)
{
    if (!points.empty()) {
        addSelRgn(region, points[points.size() / 2].x, points[points.size() / 2].y);
    }
}

void xlsChartPainter::getSelRgn4MidDoughnutSlice(xlsRgn& region, const std::vector<BPoint>& points)
{
    if (!points.empty()) {
        addSelRgn(region, points[points.size() / 4].x, points[points.size() / 4].y);
    }
}
