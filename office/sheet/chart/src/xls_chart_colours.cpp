// The default colours of series and markers, and what a change of chart type does to the
// colours of series that carry their own format.
#include <cmath>

#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"

namespace {
// 24 to 63, then 8 to 23; the cycle uses the first 54.
constexpr int kPaletteCycle[56] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                   43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
                                   62, 63, 8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kPaletteCycleUsed = 54;
constexpr int32_t kOoxmlColours[6] = {0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};
constexpr int32_t kGreyColours[6] = {0x616161, 0xB3B3B3, 0x818181, 0x505050, 0x959595, 0xDADADA};

int Mod(int n, int m)
{
    const int r = n % m;
    return r < 0 ? r + m : r;
}
}  // namespace

int xlsChartChart::defaultPaletteCycleIndex(int series) { return kPaletteCycle[Mod(series, kPaletteCycleUsed)]; }

int xlsChartChart::AddToPalette(int32_t colour) const
{
    xlsPalette* palette = getPalette();
    return palette != nullptr ? palette->AddRGBColor(colour, true) : -1;
}

int xlsChartChart::getDefaultSeriesPaletteIndex(int series)
{
    if (!ooxmlBook) {
        return defaultPaletteCycleIndex(series);
    }
    int32_t colour = kOoxmlColours[Mod(series, 6)];
    if (series > 5) {
        colour = xlsBrush::light(colour, series * 20 / 6 + 100);
    }
    return AddToPalette(colour);
}

int xlsChartChart::getDefaultSeriesPaletteIndex(int series, int count, int chartStyle)
{
    if (!ooxmlBook) {
        return defaultPaletteCycleIndex(series);
    }
    const int k = Mod(chartStyle, 8);
    int32_t colour = 0;
    if (k == 1) {
        colour = kGreyColours[Mod(series, 6)];
        if (chartStyle > 40 && series % 3 == 0) {
            colour = xlsBrush::light(colour, series / 3 + 240);
        }
        colour = getDefaultIndexColor(colour, series / 6, count / 6 + 1);
    } else if (k == 2) {
        // The workbook keeps no colour scheme of its own: the theme's accents are the
        // default colours.
        colour = getDefaultIndexColor(kOoxmlColours[Mod(series, 6)], series / 6, count / 6 + 1);
    } else {
        const int accent = k == 0 ? 5 : k - 3;
        colour = getDefaultIndexColor(kOoxmlColours[accent], series, count);
    }
    return AddToPalette(colour);
}

double xlsChartChart::sRGB2scRGB(double value)
{
    if (value <= 0.04045) {
        return value / 12.92;
    }
    if (value <= 1) {
        return std::pow((value + 0.055) / 1.055, 2.4);
    }
    return 1;
}

double xlsChartChart::scRGB2sRGB(double value)
{
    if (value < 0.0031308) {
        return value * 12.92;
    }
    if (value < 1) {
        return 1.055 * std::pow(value, 1 / 2.4) - 0.055;
    }
    return 1;
}

int32_t xlsChartChart::getDefaultIndexColor(int32_t rgb, int index, int count)
{
    const double f = ((index + 1.0) / (count + 1.0) * 200 - 100) * 0.7;
    int32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double c = sRGB2scRGB(((rgb >> shift) & 0xFF) / 255.0);
        if (f < 0) {
            c *= (std::trunc(f - 0.67) + 100) / 100;
        } else {
            const double t = std::trunc(f) / 100;
            c = t + c * (1 - t);
        }
        const int channel = static_cast<int>(std::trunc(0.5 + scRGB2sRGB(c) * 255));
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

void xlsChartChart::updateChart(int16_t oldType, int16_t newType, bool varyColors)
{
    if (oldType == newType) {
        return;
    }
    const bool fromVaried =
        oldType == xlsChartType::kPie || oldType == xlsChartType::kDoughnut || oldType == xlsChartType::kSurface;
    for (int i = 0; i < plot->getSeriesCount(); ++i) {
        xlsSeries* series = plot->findSeries(i);
        if (series == nullptr || series->format->isAutoFormat()) {
            continue;
        }
        const int32_t fill = series->format->brush->getFillColor();
        if (fromVaried && !varyColors) {
            for (int p = 0; p < series->getDataPointCount(); ++p) {
                xlsDataPoint* point = series->findDataPoint(p);
                if (point != nullptr && !point->format->isAutoFormat()) {
                    point->format->brush->setFillColor(fill);
                }
            }
        }
        if (newType == xlsChartType::kLine) {
            series->format->pen->set(xlsPen::kSolid, fill, 20, false);
            xlsMarker* marker = series->marker;
            marker->foreColorIndex = fill;
            marker->backColorIndex = fill;
            marker->pen->setStyle(xlsPen::kSolid);
            marker->brush->setPattern(1);
            marker->style = xlsMarker::getAutoStyle(i);
            for (int p = 0; p < series->getDataPointCount(); ++p) {
                xlsDataPoint* point = series->findDataPoint(p);
                if (point == nullptr || point->format->isAutoFormat()) {
                    continue;
                }
                xlsMarker* own = point->marker;
                own->style = marker->style;
                if (!own->noBorder) {
                    own->foreColorIndex = fill;
                    own->pen->setStyle(xlsPen::kSolid);
                }
                own->backColorIndex = fill;
                own->brush->setPattern(1);
                point->format->pen->set(xlsPen::kSolid, fill, 1, false);
            }
        }
    }
}
