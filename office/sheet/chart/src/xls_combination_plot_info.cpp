// Combination layouts: every series laid out by the layout of its own type, a pie series by
// an embedded pie layout placed inside the primary axes.
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"

xlsCombinationPlotInfo::~xlsCombinationPlotInfo() = default;

std::unique_ptr<xlsSeriesInfo> xlsCombinationPlotInfo::createSeriesInfo(int index)
{
    const xlsSeries* series = plot != nullptr ? plot->getOrderedSeries(index) : nullptr;
    return createSeriesInfoOfType(index, series != nullptr ? series->seriesType : xlsChartType::kColumn);
}

std::unique_ptr<xlsSeriesInfo> xlsCombinationPlotInfo::createSeriesInfoOfType(int index, int seriesType)
{
    switch (seriesType) {
        case xlsChartType::kLine: return std::make_unique<xlsLineSeriesInfo>(painter, this, index);
        case xlsChartType::kStep: return std::make_unique<xlsStepSeriesInfo>(painter, this, index);
        case xlsChartType::kScatter: return std::make_unique<xlsScatterSeriesInfo>(painter, this, index);
        case xlsChartType::kArea: return std::make_unique<xlsAreaSeriesInfo>(painter, this, index);
        case xlsChartType::kPie:
            if (pieInfo == nullptr) {
                pieInfo = std::make_unique<xlsPiePlotInfo>(painter);
            }
            hasPie = true;
            pieInfo->init();
            return pieInfo->createSeriesInfo(index);
        default: return std::make_unique<xlsBarSeriesInfo>(painter, this, index);
    }
}

void xlsCombinationPlotInfo::init()
{
    hasPie = false;
    xlsAxisPlotInfo::init();
    for (int k = 0; k < getSize(); ++k) {
        xlsSeriesInfo* info = getSeriesInfo(k);
        xlsSeries* series = info != nullptr ? info->getSeries() : nullptr;
        if (series == nullptr || info->getType() == series->seriesType) {
            continue;
        }
        std::unique_ptr<xlsSeriesInfo> replacement = createSeriesInfoOfType(k, series->seriesType);
        if (replacement != nullptr) {
            replacement->init(series);
        }
        setSeriesInfo(k, std::move(replacement));
    }
}

int xlsCombinationPlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (hasPie && pieInfo != nullptr && dc != nullptr) {
        checkLayout(dc);
        if (const xlsAxesInfo* axes = getAxesInfo(0)) {
            pieInfo->setBounds(*axes);
        }
        pieInfo->layoutSeries(dc);
    }
    return xlsAxisPlotInfo::draw(dc, selection);
}
