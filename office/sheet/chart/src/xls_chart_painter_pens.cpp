// Automatic pens, brushes and markers of series and points: the chart's default colours by
// series (or point) number, with the line types' offset into the second half of the palette
// cycle. OOXML workbooks keep the colours chosen in the formats.
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetview/xls_window_dc.h"

namespace {

// Points in twips: the automatic line of line-like series.
constexpr int32_t kSeriesLineTwips = 40;
constexpr int32_t kMarkerLineTwips = 20;
constexpr int kLineColourOffset = 8;
constexpr int16_t kFilledRadar = 4;

void UseBrush(xlsWindowDC* dc, const xlsBrush& brush)
{
    xlsBrush& fill = dc->getFillStyle();
    fill.set(brush.getPattern(), brush.getFillColor(), brush.getPatternColor(), brush.isAuto());
    fill.setGradientVariant(brush.getGradientVariant(), brush.getGradientSubVariant());
}

void UseSolid(xlsWindowDC* dc, int32_t colour) { dc->getFillStyle().set(1, colour, colour, true); }

}  // namespace

int xlsChartPainter::DefaultColour(int number, int count)
{
    return chart->getDefaultSeriesPaletteIndex(number, count, chart->getChartStyle());
}

bool xlsChartPainter::OffsetsLineColours(const xlsSeries* series) const
{
    const bool flat = plot == nullptr || !plot->is3D;
    if (series->seriesType == xlsChartType::kLine || series->seriesType == xlsChartType::kScatter) {
        return flat;
    }
    return series->seriesType == xlsChartType::kRadar && (plot == nullptr || plot->radarKind != kFilledRadar);
}

void xlsChartPainter::selectBrush(xlsWindowDC* dc, xlsSeries* series)
{
    if (dc == nullptr || series == nullptr || series->getBackDrop() == nullptr) {
        return;
    }
    xlsBrush* brush = series->getBackDrop()->getBrush();
    if (!brush->isAuto()) {
        UseBrush(dc, *brush);
        return;
    }
    xlsDataSource* source = getDataSource();
    const int count = source != nullptr ? source->getSeriesCount() : 0;
    const bool ooxml = chart->isOOXMLBook();
    const int index =
        ooxml ? series->fileSeriesNumber : series->seriesNumber + (OffsetsLineColours(series) ? kLineColourOffset : 0);
    const int colour = DefaultColour(index, count);
    UseSolid(dc, colour);
    if (ooxml) {
        brush->set(1, colour, colour, true);
    }
}

void xlsChartPainter::selectBrush(xlsWindowDC* dc, xlsDataPoint* point)
{
    xlsSeries* series = point != nullptr ? point->getSeries() : nullptr;
    if (dc == nullptr || series == nullptr || point->getBackDrop() == nullptr) {
        return;
    }
    xlsBrush* brush = point->getBackDrop()->getBrush();
    if (!brush->isAuto()) {
        UseBrush(dc, *brush);
        return;
    }
    xlsDataSource* source = getDataSource();
    const bool varied = plot != nullptr && plot->doVaryColors();
    const int number = varied ? point->getIndex() : series->fileSeriesNumber;
    const int count = varied ? series->getDataPointCount() : (source != nullptr ? source->getSeriesCount() : 0);
    const int colour = DefaultColour(number, count);
    int32_t foreground = colour;
    int32_t background = colour;
    if (point->doInvertNegative()) {
        std::swap(foreground, background);
    }
    dc->getFillStyle().set(1, foreground, background, true);
    if (chart->isOOXMLBook()) {
        brush->set(1, foreground, background, true);
    }
}

void xlsChartPainter::selectPen(xlsWindowDC* dc, xlsSeries* series)
{
    if (dc == nullptr || series == nullptr || series->getBackDrop() == nullptr) {
        return;
    }
    xlsPen* pen = series->getBackDrop()->getPen();
    if (!pen->isAuto()) {
        dc->getLineStyle() = *pen;
        return;
    }
    xlsDataSource* source = getDataSource();
    const int count = source != nullptr ? source->getSeriesCount() : 0;
    const bool ooxml = chart->isOOXMLBook();
    const int offset = !ooxml && OffsetsLineColours(series) ? kLineColourOffset : 0;
    const int colour = DefaultColour(series->fileSeriesNumber + offset, count);
    int style = xlsPen::kNoLine;
    int32_t width = 1;
    switch (series->seriesType) {
        case xlsChartType::kLine:
        case xlsChartType::kScatter:
        case xlsChartType::kBubble:
            style = xlsPen::kSolid;
            width = kSeriesLineTwips;
            break;
        case xlsChartType::kRadar:
            if (plot == nullptr || plot->radarKind != kFilledRadar) {
                style = xlsPen::kSolid;
                width = kSeriesLineTwips;
            }
            break;
        default: break;
    }
    dc->getLineStyle().set(style, colour, width, true);
    if (ooxml) {
        pen->set(style, colour, width, true);
        for (int i = 0; i < series->getDataPointCount(); ++i) {
            xlsDataPoint* point = series->getDataPoint(i);
            if (point != nullptr && point->getBackDrop() != nullptr) {
                point->getBackDrop()->getPen()->set(style, colour, width, true);
            }
        }
    }
}

void xlsChartPainter::selectPen(xlsWindowDC* dc, xlsDataPoint* point)
{
    xlsSeries* series = point != nullptr ? point->getSeries() : nullptr;
    if (dc == nullptr || series == nullptr || point->getBackDrop() == nullptr) {
        return;
    }
    xlsPen* pen = point->getBackDrop()->getPen();
    const bool ooxml = chart->isOOXMLBook();
    if (!pen->isAuto() || (series->seriesType == xlsChartType::kDoughnut && !ooxml)) {
        dc->getLineStyle() = *pen;
        return;
    }
    xlsDataSource* source = getDataSource();
    const bool varied = plot != nullptr && plot->doVaryColors();
    const int number = varied ? point->getIndex() : series->fileSeriesNumber;
    const int count = varied ? series->getDataPointCount() : (source != nullptr ? source->getSeriesCount() : 0);
    int colour = DefaultColour(number, count);
    int style = xlsPen::kNoLine;
    if (series->seriesType == xlsChartType::kPie) {
        style = plot != nullptr && plot->pieOfPie.kind == 2 ? xlsPen::kNoLine : xlsPen::kSolid;
        if (!ooxml) {
            colour = 0;
        }
    }
    // One device pixel, whatever the resolution.
    dc->getLineStyle().set(style, colour, 1440 / std::max(dpiX, 1), true);
}

void xlsChartPainter::selectMarker(xlsWindowDC* dc, xlsMarker* marker, int seriesIndex)
{
    if (dc == nullptr || marker == nullptr) {
        return;
    }
    if (!marker->autoFormat) {
        UseBrush(dc, *marker->getBrush());
        dc->getLineStyle() = *marker->getPen();
        return;
    }
    xlsDataSource* source = getDataSource();
    const int count = source != nullptr ? source->getSeriesCount() : 0;
    const int foreground = marker->getAutoForeground(seriesIndex, count, chart->getChartStyle());
    const int background = marker->getAutoBackground(seriesIndex, count, chart->getChartStyle());
    if (background == -1) {
        dc->setNullFill();
    } else {
        UseSolid(dc, background);
    }
    if (foreground == -1) {
        dc->getLineStyle().set(xlsPen::kNoLine, 0, kMarkerLineTwips, true);
    } else {
        dc->getLineStyle().set(xlsPen::kSolid, foreground, kMarkerLineTwips, true);
    }
}
