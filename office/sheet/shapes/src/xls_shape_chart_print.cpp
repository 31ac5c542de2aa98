// The chart object drawn on the sheet: its chart painter laid out for the object's box at the
// sheet's zoom and resolution, and drawn there, on the screen and on printed pages alike.
#include <cstdint>
#include <memory>

#include "sheetchart/xls_chart_painter.h"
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
    painter->setZoom(dc->getZoom());
    painter->setTextDpi(dc->getLogPixelsY());
    painter->invalidate();
    // Selection handles belong to the chart view's selection: none on the sheet's page.
    painter->draw(dc);
}
