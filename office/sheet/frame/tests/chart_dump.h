// What a chart model holds that the chart wizard sets, one line: the tests' way to compare a
// chart before and after a command.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_trange.h"
#include "sheetshapes/xls_shape_chart.h"

namespace frame_cell_edit {

// The text's units below 256 as bytes, read without the 8-bit copy a string caches (which a
// sweep counting the heap's blocks would count).
inline std::string Latin(const BString& text)
{
    std::string bytes;
    for (uint32_t i = 0; i < text.length(); ++i) {
        bytes += static_cast<char>(text.at(i).unicode & 0xFF);
    }
    return bytes;
}

inline std::string ChartDump(xlsShapeChart* shape)
{
    xlsChartChart* chart = shape->getChart();
    xlsPlot* plot = chart->getPlot();
    std::ostringstream out;
    xlsTRange range;
    out << "type " << chart->getChartType() << " link " << Latin(shape->getLinkRange(range)) << " rows "
        << shape->isSeriesInRows() << " series " << plot->getSeriesCount() << " title '"
        << Latin(chart->getTitle()->getText()) << "' x '" << Latin(plot->getXAxis()->getTitle()) << "' y '"
        << (plot->getYAxisCount() > 0 ? Latin(plot->getYAxis(0)->getTitle()) : "") << "' legend "
        << chart->getLegend()->isVisible() << "/" << chart->getLegend()->getPlacement() << " stacked " << plot->stacked
        << " percent " << plot->percent << " clustered " << plot->view3D.clustered << " 3d " << plot->is3D << " z "
        << (plot->zAxis != nullptr) << " style " << chart->style << " explosions";
    for (int i = 0; i < plot->getSeriesCount(); ++i) {
        xlsSeries* series = plot->findSeries(i);
        out << " " << (series != nullptr ? series->explosion : -1);
        for (int p = 0; series != nullptr && p < series->getDataPointCount(); ++p) {
            if (const xlsDataPoint* point = series->findDataPoint(p)) {
                out << "/" << point->explosion;
            }
        }
    }
    return out.str();
}

}  // namespace frame_cell_edit
