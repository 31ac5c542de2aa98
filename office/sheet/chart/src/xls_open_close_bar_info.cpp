#include "sheetchart/xls_open_close_bar_info.h"

#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_plot.h"
#include "sheetview/xls_window_dc.h"

void xlsOpenCloseBarInfo::init(xlsOpenCloseBar* bars)
{
    bar = bars;
    rects.clear();
}

void xlsOpenCloseBarInfo::add(int32_t x, int32_t y, int32_t width, int32_t height)
{
    rects.emplace_back(x, y, width, height);
}

const xlsRectangle* xlsOpenCloseBarInfo::getRect(int index) const
{
    return index >= 0 && index < getSize() ? &rects[static_cast<size_t>(index)] : nullptr;
}

xlsObj* xlsOpenCloseBarInfo::getSelectedItem() const { return bar; }

bool xlsOpenCloseBarInfo::isSelectable() const
{
    return bar != nullptr && bar->getPlot() != nullptr && bar->getPlot()->upDownBarsVisible;
}

void xlsOpenCloseBarInfo::getSelectionRgn(xlsRgn& region)
{
    for (const xlsRectangle& r : rects) {
        xlsChartPainter::addSelRgn(region, r.m_x, r.m_y);
        xlsChartPainter::addSelRgn(region, r.right(), r.m_y);
        xlsChartPainter::addSelRgn(region, r.m_x, r.bottom());
        xlsChartPainter::addSelRgn(region, r.right(), r.bottom());
    }
}

void xlsOpenCloseBarInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (bar == nullptr || painter == nullptr) {
        return;
    }
    if (dc == nullptr) {
        for (const xlsRectangle& r : rects) {
            if (selection != nullptr && selection->contains(r.m_x, r.m_y, r.m_width, r.m_height)) {
                selection->setNewSelectable(this);
                return;
            }
        }
        return;
    }
    xlsPen& line = dc->getLineStyle();
    line = *bar->getPen();
    if (bar->getPen()->isAuto()) {
        line.set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, true);
    }
    // Automatic up bars are white, down bars black (the default palette's second and first
    // colours), whatever palette the context has.
    const xlsBrush* brush = bar->getBrush();
    xlsBrush& fill = dc->getFillStyle();
    if (brush->isAuto()) {
        constexpr int32_t kDeviceWhite = 0x02FFFFFF;
        constexpr int32_t kDeviceBlack = 0x02000000;
        const int32_t colour = selectionType == kUpBarsSelection ? kDeviceWhite : kDeviceBlack;
        fill.set(1, colour, colour, false);
    } else {
        fill.set(brush->getPattern(), brush->getFillColor(), brush->getPatternColor(), false);
    }
    for (const xlsRectangle& r : rects) {
        painter->rectangleFix(dc, &r);
    }
}
