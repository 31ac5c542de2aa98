// What the chart wizard is told of the selected chart: its type and flags in the wizard's
// terms, its linked range, titles and legend.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "ebase/tq_text.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_trange.h"
#include "sheetmodel/xls_selection.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

// The wizard's chart type of each model type, 0 column to 11 surface.
constexpr int16_t kWizardTypes[] = {0, 3, 5, 11, 1, 10, 2, 6, 4, 9, 7, 8};
// The wizard's legend position of each model placement, 0 bottom to 4 left.
constexpr int16_t kWizardLegends[] = {4, 5, 2, 3, 1};

int16_t WizardType(int16_t modelType)
{
    return modelType >= 0 && modelType < static_cast<int16_t>(std::size(kWizardTypes)) ? kWizardTypes[modelType] : -1;
}

// The text as UTF-8 into the field, whose last byte stays 0.
void ToField(const BString& text, char (&field)[94])
{
    std::memset(field, 0, sizeof field);
    FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), field,
                         static_cast<int>(sizeof field) - 1);
    field[sizeof field - 1] = '\0';
}

}  // namespace

int xlsFrame::GetChartInfo(Painter* /*painter*/, _tagGUISHEETINSERTCHARTINFO* info)
{
    const xlsSelection* selection = CommandSelection();
    auto* shape = selection != nullptr && selection->getObjectCount() == 1
                      ? dynamic_cast<xlsShapeChart*>(selection->getObject(0))
                      : nullptr;
    xlsChartChart* chart = shape != nullptr ? shape->getChart() : nullptr;
    if (info == nullptr || chart == nullptr) {
        return 0;
    }
    const xlsPlot* plot = chart->getPlot();
    info->chartType = WizardType(chart->getChartType());
    info->stacked = plot->stacked ? 1 : 0;
    info->percent = plot->percent ? 1 : 0;
    info->clustered = plot->view3D.clustered ? 1 : 0;
    info->is3D = plot->is3D ? 1 : 0;
    xlsTRange range;
    const bool linked = !shape->getLinkRange(range).isEmpty();
    info->linkRange = linked ? _tagFENNIKRANGE{range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()}
                             : _tagFENNIKRANGE{-1, -1, -1, -1};
    info->seriesInColumns = linked ? (shape->isSeriesInRows() ? 0 : 1) : -1;
    ToField(chart->getTitle()->getText(), info->title);
    const xlsAxis* x = plot->getXAxis();
    const xlsAxis* y = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    ToField(x != nullptr ? x->getTitle() : BString(), info->xTitle);
    ToField(y != nullptr ? y->getTitle() : BString(), info->yTitle);
    const xlsLegend* legend = chart->getLegend();
    const int16_t placement = legend->getPlacement();
    info->legend = legend->isVisible() && placement >= 0 && placement < 5 ? kWizardLegends[placement] : 0;
    return 1;
}
