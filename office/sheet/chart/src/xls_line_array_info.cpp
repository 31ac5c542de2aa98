#include "sheetchart/xls_line_array_info.h"

#include <algorithm>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

void xlsLineArrayInfo::init(xlsLine* model, int count)
{
    line = model;
    segments.assign(static_cast<size_t>(count > 0 ? count : 0), xlsLineInfo{});
}

void xlsLineArrayInfo::set(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (index >= 0 && index < getSize())
        segments[static_cast<size_t>(index)].set(x1, y1, x2, y2);
}

const xlsLineInfo* xlsLineArrayInfo::getLineInfo(int index) const
{
    return index >= 0 && index < getSize() ? &segments[static_cast<size_t>(index)] : nullptr;
}

xlsObj* xlsLineArrayInfo::getSelectedItem() const { return owner != nullptr ? owner->getSelectedItem() : line; }

bool xlsLineArrayInfo::isSelectable() const { return line != nullptr && line->isVisible(); }

void xlsLineArrayInfo::getSelectionRgn(xlsRgn& region)
{
    for (const xlsLineInfo& s : segments) {
        if (selectFirstEnd)
            xlsChartPainter::addSelRgn(region, s.x1, s.y1);
        if (selectSecondEnd)
            xlsChartPainter::addSelRgn(region, s.x2, s.y2);
    }
}

bool xlsLineArrayInfo::hits(const xlsLineInfo& s, int32_t x, int32_t y)
{
    constexpr double kTolerance = 3.0;
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = s.x1 + t * dx - x;
    const double ey = s.y1 + t * dy - y;
    return ex * ex + ey * ey <= kTolerance * kTolerance;
}

void xlsLineArrayInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (line == nullptr || !line->isVisible())
        return;
    if (dc == nullptr) {
        for (const xlsLineInfo& s : segments) {
            if (selection != nullptr && hits(s, selection->getX(), selection->getY())) {
                selection->setNewSelectable(owner != nullptr ? owner : this);
                return;
            }
        }
        return;
    }
    xlsPen& pen = dc->getLineStyle();
    pen = *line->getPen();
    // An automatic line is the palette's black, whatever palette the context has.
    if (line->getPen()->isAuto())
        pen.set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, true);
    dc->updatePenBrush();
    for (const xlsLineInfo& s : segments)
        dc->drawLine(s.x1, s.y1, s.x2, s.y2);
}
