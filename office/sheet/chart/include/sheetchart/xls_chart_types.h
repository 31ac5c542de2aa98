// The numbering every part of a chart shares: chart type codes, the parts of a series that a
// data source answers for, the bits of a chart change event, legend positions and data-label
// placements.
#pragma once

#include <cstdint>

namespace xlsChartType {
constexpr int16_t kColumn = 0;
constexpr int16_t kLine = 1;
constexpr int16_t kArea = 2;
constexpr int16_t kStep = 3;
constexpr int16_t kBar = 4;
constexpr int16_t kCombination = 5;
constexpr int16_t kPie = 6;
constexpr int16_t kDoughnut = 7;
constexpr int16_t kScatter = 8;
constexpr int16_t kBubble = 9;
constexpr int16_t kRadar = 10;
constexpr int16_t kSurface = 11;
}  // namespace xlsChartType

// The part of a series a data source is asked for.
namespace xlsSeriesPart {
constexpr int kName = 0;
constexpr int kValues = 1;
constexpr int kCategories = 2;  // or the X values of scatter and bubble charts
constexpr int kBubbleSizes = 3;
}  // namespace xlsSeriesPart

// A chart change event is a bit set; 0 means that nothing needs drawing.
namespace xlsChartEventCode {
constexpr int kNoDraw = 0;
constexpr int kDrawPlot = 1 << 0;
constexpr int kLayoutPlot = 1 << 1;
constexpr int kDrawLegend = 1 << 2;
constexpr int kLayoutLegend = 1 << 3;
constexpr int kDrawSeries = 1 << 4;
constexpr int kLayoutSeries = 1 << 5;
constexpr int kDrawPoint = 1 << 6;
constexpr int kLayoutPoint = 1 << 7;
constexpr int kDrawTitle = 1 << 8;
constexpr int kDrawChart = 1 << 9;
constexpr int kLayoutChart = 1 << 10;
// The whole chart drawn and laid out again.
constexpr int kWholeChart = kDrawChart | kLayoutChart;
}  // namespace xlsChartEventCode

namespace xlsLegendPosition {
constexpr int16_t kBottom = 0;
constexpr int16_t kCorner = 1;  // top right
constexpr int16_t kTop = 2;
constexpr int16_t kRight = 3;
constexpr int16_t kLeft = 4;
}  // namespace xlsLegendPosition

namespace xlsLabelPlacement {
constexpr int16_t kDefault = 0;
constexpr int16_t kOutsideEnd = 1;
constexpr int16_t kInsideEnd = 2;
constexpr int16_t kCentre = 3;
constexpr int16_t kInsideBase = 4;
constexpr int16_t kAbove = 5;
constexpr int16_t kBelow = 6;
constexpr int16_t kLeft = 7;
constexpr int16_t kRight = 8;
constexpr int16_t kBestFit = 9;
}  // namespace xlsLabelPlacement

// Colours of the chart model: palette indexes below this, RGB values tagged in bit 24 or 25.
constexpr int32_t kChartPaletteLimit = 0x1000000;
constexpr int32_t kChartAutoColour = -1;
// The palette colour of the chart-area border and of automatic axis and grid lines.
constexpr int32_t kChartLineColourIndex = 23;
