// The chart wizard's chart types and legend positions, and the chart model's they stand for.
#pragma once

#include <cstdint>
#include <iterator>

#include "sheetchart/xls_chart_types.h"

namespace chart_wizard {

// The wizard's types: 0 column, 1 bar, 2 pie, 3 line, 4 scatter, 5 area, 6 doughnut, 7 radar,
// 8 surface, 9 bubble, 10 combination; 11, the model's step chart, is only ever reported.
constexpr int16_t kColumn = 0;
constexpr int16_t kBar = 1;
constexpr int16_t kPie = 2;
constexpr int16_t kLine = 3;
constexpr int16_t kScatter = 4;
constexpr int16_t kArea = 5;
constexpr int16_t kDoughnut = 6;
constexpr int16_t kRadar = 7;
constexpr int16_t kSurface = 8;
constexpr int16_t kBubble = 9;
constexpr int16_t kCombination = 10;

// The model's type of each wizard type the wizard creates.
constexpr int16_t kModelTypes[] = {xlsChartType::kColumn,   xlsChartType::kBar,        xlsChartType::kPie,
                                   xlsChartType::kLine,     xlsChartType::kScatter,    xlsChartType::kArea,
                                   xlsChartType::kDoughnut, xlsChartType::kRadar,      xlsChartType::kSurface,
                                   xlsChartType::kBubble,   xlsChartType::kCombination};
// The wizard's type of each model type, 0 column to 11 surface.
constexpr int16_t kWizardTypes[] = {0, 3, 5, 11, 1, 10, 2, 6, 4, 9, 7, 8};
// The model's legend placement of the wizard's positions 1 to 5, and back for placements 0
// (bottom) to 4 (left).
constexpr int16_t kModelLegends[] = {4, 2, 3, 0, 1};
constexpr int16_t kWizardLegends[] = {4, 5, 2, 3, 1};

constexpr bool Creates(int16_t wizardType) { return wizardType >= 0 && wizardType < int16_t{std::size(kModelTypes)}; }
constexpr int16_t ModelType(int16_t wizardType) { return kModelTypes[wizardType]; }
constexpr int16_t WizardType(int16_t modelType)
{
    return modelType >= 0 && modelType < int16_t{std::size(kWizardTypes)} ? kWizardTypes[modelType] : -1;
}
constexpr int16_t ModelLegend(int16_t position) { return kModelLegends[position - 1]; }
constexpr int16_t WizardLegend(int16_t placement)
{
    return placement >= 0 && placement < int16_t{std::size(kWizardLegends)} ? kWizardLegends[placement] : 0;
}

}  // namespace chart_wizard
