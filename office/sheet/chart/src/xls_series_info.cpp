#include "sheetchart/xls_series_info.h"

#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"

xlsObj* xlsDataPointInfo::getSelectedItem() const { return point; }

xlsObj* xlsSeriesInfo::getSelectedItem() const { return series; }

void xlsSeriesInfo::init(xlsSeries* bound)
{
    series = bound;
    if (series == nullptr) {
        return;
    }
    const bool validOnly = series->usesValidValuesOnly();
    std::vector<xlsDataPoint*> kept;
    for (int i = 0; i < series->getDataPointCount(); ++i) {
        xlsDataPoint* point = series->getDataPoint(i);
        if (!validOnly || (point != nullptr && point->isValidValues())) {
            kept.push_back(point);
        }
    }
    while (pointInfos.size() < kept.size()) {
        pointInfos.push_back(std::make_unique<xlsDataPointInfo>(this));
    }
    pointInfos.resize(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        pointInfos[i]->init(kept[i]);
    }
}

xlsDataPointInfo* xlsSeriesInfo::getPointInfo(int i) const
{
    return i >= 0 && i < getSize() ? pointInfos[static_cast<size_t>(i)].get() : nullptr;
}

xlsDataPoint* xlsSeriesInfo::getDataPoint(int i) const
{
    const xlsDataPointInfo* info = getPointInfo(i);
    return info != nullptr ? info->getPoint() : nullptr;
}

int xlsSeriesInfo::getDataPointCatIndex(int i) const
{
    const xlsDataPoint* point = getDataPoint(i);
    return point != nullptr ? point->getIndex() : -1;
}

xlsDataPointInfo* xlsSeriesInfo::getPointInfo4Category(int category) const
{
    for (int i = 0; i < getSize(); ++i) {
        if (getDataPointCatIndex(i) == category) {
            return getPointInfo(i);
        }
    }
    return nullptr;
}

bool xlsAxisSeriesInfo::axesForLayout(xlsWindowDC* dc, const xlsAxisInfo*& x, const xlsAxisInfo*& y)
{
    x = nullptr;
    y = nullptr;
    if (series == nullptr || plotInfo == nullptr || plotInfo->getPlot() == nullptr) {
        return false;
    }
    if (plotInfo->getPlot()->is3D) {
        layout3D(dc);
    }
    x = plotInfo->getXInfo4Series(series);
    y = plotInfo->getYInfo4Series(series);
    return x != nullptr && y != nullptr;
}
