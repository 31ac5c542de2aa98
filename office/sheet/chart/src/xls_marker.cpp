#include "sheetchart/xls_marker.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_data_source.h"
#include "sheetmodel/xls_pen.h"

namespace {
// Diamond, square, triangle, X, star, circle, plus, short bar, long bar.
constexpr int16_t kAutoStyles[9] = {2, 1, 3, 4, 5, 8, 9, 6, 7};
}  // namespace

xlsMarker::xlsMarker(xlsChartChart* owner) : brush(new xlsBrush()), pen(new xlsPen()), chart(owner) {}

xlsMarker::~xlsMarker()
{
    delete brush;
    delete pen;
}

int xlsMarker::ChartStyle() const { return chart != nullptr ? chart->getChartStyle() : 2; }

int xlsMarker::SeriesCount() const
{
    return chart != nullptr && chart->getDataSource() != nullptr ? chart->getDataSource()->getSeriesCount() : 0;
}

void xlsMarker::init(int series)
{
    autoFormat = true;
    size = kAutoSize;
    style = getAutoStyle(series);
    noInterior = false;
    noBorder = false;
    for (uint16_t& value : fileValues) {
        value = 0;
    }
    foreColorIndex = getAutoForeground(series, SeriesCount(), ChartStyle());
    backColorIndex = getAutoBackground(series, SeriesCount(), ChartStyle());
}

int16_t xlsMarker::getAutoStyle(int series)
{
    const int at = series % 9;
    return kAutoStyles[at < 0 ? at + 9 : at];
}

int xlsMarker::getAutoForeground(int series, int count, int chartStyle) const
{
    if (chart == nullptr) {
        return xlsChartChart::defaultPaletteCycleIndex(series);
    }
    return chart->getDefaultSeriesPaletteIndex(series, count, chartStyle);
}

int xlsMarker::getAutoBackground(int series, int count, int chartStyle) const
{
    const int16_t automatic = getAutoStyle(series);
    if (automatic == kX || automatic == kStar || automatic == kPlus) {
        return -1;
    }
    return getAutoForeground(series, count, chartStyle);
}

bool xlsMarker::isDefaultFormat(int series) const
{
    if (autoFormat) {
        return true;
    }
    return size == kAutoSize && style == getAutoStyle(series) &&
           foreColorIndex == getAutoForeground(series, SeriesCount(), ChartStyle()) &&
           backColorIndex == getAutoBackground(series, SeriesCount(), ChartStyle());
}

void xlsMarker::set(int32_t foreground, int32_t background, int32_t markerSize, int16_t markerStyle, bool automatic,
                    bool withoutBorder, bool withoutInterior)
{
    foreColorIndex = foreground;
    backColorIndex = background;
    size = markerSize;
    style = markerStyle;
    autoFormat = automatic;
    noBorder = withoutBorder;
    noInterior = withoutInterior;
}

void xlsMarker::TqCopy(const xlsMarker* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    set(other->foreColorIndex, other->backColorIndex, other->size, other->style, other->autoFormat, other->noBorder,
        other->noInterior);
    for (int i = 0; i < 4; ++i) {
        fileValues[i] = other->fileValues[i];
    }
    brush->TqCopy(other->brush);
    pen->TqCopy(other->pen);
}

bool xlsMarker::equals(const xlsMarker* other) const
{
    return other != nullptr && autoFormat == other->autoFormat && backColorIndex == other->backColorIndex &&
           foreColorIndex == other->foreColorIndex && size == other->size && style == other->style &&
           noInterior == other->noInterior && noBorder == other->noBorder &&
           (fileValues[0] & 0xFF) == (other->fileValues[0] & 0xFF) && fileValues[1] == other->fileValues[1] &&
           fileValues[2] == other->fileValues[2] && fileValues[3] == other->fileValues[3];
}

void xlsMarker::getFormatValues(xlsChartFormat* format) const { format->marker2Format(this); }

void xlsMarker::setFormatValues(xlsChartFormat* format) { format->format2Marker(this); }
