// The chart object drawn on the sheet: its chart painter laid out for the object's box at the
// sheet's zoom and resolution, and drawn there, on the screen and on printed pages alike.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "ebase/tq_units.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

bool xlsShapeChart::paintOnSheet(xlsSheetPainter* sheetPainter, BRect& rect, BRect& /*clip*/)
{
    // Measured in 64 bits: a box no int can hold is not drawn.
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX) {
        print(sheetPainter, static_cast<int>(width), static_cast<int>(height), rect);
    }
    return true;
}

void xlsShapeChart::print(xlsSheetPainter* sheetPainter, int width, int height, BRect& rect)
{
    xlsWindowDC* dc = sheetPainter != nullptr ? sheetPainter->getDC() : nullptr;
    if (dc == nullptr || chart == nullptr) {
        return;
    }
    // The text layout measures on this context: each drawing brings its own.
    auto layout = std::make_unique<xlsWndTextLayout>(dc, nullptr, nullptr);
    if (painter == nullptr) {
        painter = new xlsChartPainter(chart, layout.release());
    } else {
        painter->setTextLayout(layout.release());
    }
    // The box comes in device pixels; the painter draws in the context's translated ones.
    painter->setBounds(rect.left - dc->getTranslateX(), rect.top - dc->getTranslateY(), width, height);
    // A chart sheet's chart is drawn at the zoom that makes its own size fill the box; the
    // context's zoom is the page's again afterwards.
    const int pageZoom = dc->getZoom();
    dc->setZoom(chartSheetZoom(width, dc->getLogPixelsX(), pageZoom));
    painter->setZoom(dc->getZoom());
    painter->setTextDpi(dc->getLogPixelsY());
    painter->invalidate();
    // Selection handles belong to the chart view's selection: none on the sheet's page.
    painter->draw(dc);
    dc->setZoom(pageZoom);
}

int xlsShapeChart::chartSheetZoom(int width, int dpi, int zoom) const
{
    // The width an OOXML chart sheet is laid out for at 100 %, in pixels.
    constexpr int64_t kOoxmlChartSheetWidth = 2011;
    const xlsSheet* sheet = getSheet();
    if (sheet == nullptr || !sheet->isChartSheet() || dpi < 1) {
        return zoom;
    }
    // The reference width is in pixels of the screen's resolution: at the context's first.
    int64_t reference = chart->isOOXMLBook() ? kOoxmlChartSheetWidth : chart->refWidth;
    if (const int32_t screen = getResolution(); screen > 0) {
        reference = reference * dpi / screen;
    }
    if (reference < 1) {
        return zoom;
    }
    return static_cast<int>(std::clamp<int64_t>(int64_t{width} * 100 / reference, 1, INT32_MAX));
}
