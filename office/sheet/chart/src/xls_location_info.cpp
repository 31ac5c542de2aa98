#include "sheetchart/xls_location_info.h"

#include "ebase/tq_units.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetview/xls_window_dc.h"

namespace {

// An automatic line is the thin black frame, an automatic fill white.
void SelectBackDrop(xlsWindowDC* dc, const xlsBackDrop* backDrop, bool shadowed)
{
    const xlsPen* pen = backDrop->getPen();
    xlsPen& line = dc->getLineStyle();
    line = *pen;
    if (pen->isAuto()) {
        line.set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, true);
    }
    const xlsBrush* brush = backDrop->getBrush();
    xlsBrush& fill = dc->getFillStyle();
    if (brush->isAuto()) {
        fill.set(1, xlsWindowDC::kPaletteWhite, xlsWindowDC::kPaletteWhite, true);
        return;
    }
    fill.set(brush->getPattern(), brush->getFillColor(), brush->getPatternColor(), false);
    fill.setGradientVariant(brush->getGradientVariant(), brush->getGradientSubVariant());
    // A shadow shows through nothing: the element over it is filled.
    if (shadowed && brush->getPattern() == 0) {
        fill.setPattern(1);
    }
}

}  // namespace

int xlsLocationInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection, xlsBackDrop* backDrop)
{
    return draw(dc, selection, backDrop, m_x, m_y, m_width, m_height);
}

int xlsLocationInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection, xlsBackDrop* backDrop, int32_t x, int32_t y,
                          int32_t width, int32_t height)
{
    if (dc == nullptr) {
        if (selection == nullptr || !selection->contains(x, y, width, height)) {
            return 0;
        }
        selection->setNewSelectable(this);
        return 1;
    }
    drawFrame(dc, backDrop, x, y, width, height);
    return 0;
}

void xlsLocationInfo::drawFrame(xlsWindowDC* dc, xlsBackDrop* backDrop, int32_t x, int32_t y, int32_t width,
                                int32_t height)
{
    // A hidden frame (no line, no fill) leaves what lies under it.
    if (dc == nullptr || backDrop == nullptr || (backDrop->isNullFormat() && backDrop->getShadow() == nullptr)) {
        return;
    }
    const xlsChartShadow* shadow = backDrop->getShadow();
    if (shadow != nullptr) {
        const int32_t sx = twips2DeviceX(shadow->offsetX, dc->getZoom(), dc->getLogPixelsX()) / 2;
        const int32_t sy = twips2DeviceY(shadow->offsetY, dc->getZoom(), 0, dc->getLogPixelsY()) / 2;
        dc->fillWithColor(x + sx, y + sy, width, height, shadow->colorIndex);
    }
    SelectBackDrop(dc, backDrop, shadow != nullptr);
    dc->rectangle(x, y, width, height);
}

void xlsLocationInfo::getSelectionRgn(xlsRgn& region) { xlsChartPainter::getSelRgn4Rect(region, *this); }
