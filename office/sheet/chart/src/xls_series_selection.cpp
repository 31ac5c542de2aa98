// Which of a series' parts a tap selects: the series, then its point; all its data labels,
// then the one tapped.
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_series_info.h"

namespace {

// The label layout of the series' point that shows the item, null when none does.
xlsDataLabelInfo* LabelShowing(const xlsSeriesInfo& info, const xlsObj* item)
{
    for (int i = 0; item != nullptr && i < info.getSize(); ++i) {
        xlsDataLabelInfo* label = info.getPointInfo(i)->labelInfo.get();
        if (label != nullptr && label->getSelectedItem() == item) {
            return label;
        }
    }
    return nullptr;
}

bool HoldsPoint(const xlsSeriesInfo& info, const xlsObj* item)
{
    for (int i = 0; item != nullptr && i < info.getSize(); ++i) {
        if (info.getPointInfo(i)->getPoint() == item) {
            return true;
        }
    }
    return false;
}

}  // namespace

void xlsSeriesInfo::checkSelection(xlsChartSelection* selection, xlsDataPointInfo* pointInfo)
{
    const xlsObj* selected = selection->getSelectedItem();
    if (pointInfo == nullptr || (selected != series && !HoldsPoint(*this, selected))) {
        selection->setNewSelectable(this);
        return;
    }
    selection->setNewSelectable(pointInfo);
}

void xlsSeriesInfo::checkDataLabelSelection(xlsChartSelection* selection)
{
    const xlsObj* selected = selection->getSelectedItem();
    const bool labelsSelected = selected != nullptr && ((series != nullptr && selected == series->getDataLabel()) ||
                                                        LabelShowing(*this, selected) != nullptr);
    if (!labelsSelected) {
        selection->setNewSelectable(initSeriesDataLabelInfo());
    }
}

xlsSeriesDataLabelInfo* xlsSeriesInfo::initSeriesDataLabelInfo()
{
    if (seriesLabels == nullptr) {
        seriesLabels = std::make_unique<xlsSeriesDataLabelInfo>(this);
    }
    return seriesLabels.get();
}

void xlsSeriesDataLabelInfo::getSelectionRgn(xlsRgn& region)
{
    for (int i = 0; i < seriesInfo->getSize(); ++i) {
        xlsDataLabelInfo* label = seriesInfo->getPointInfo(i)->labelInfo.get();
        if (label != nullptr && label->isSelectable()) {
            label->getSelectionRgn(region);
        }
    }
}

xlsObj* xlsSeriesDataLabelInfo::getSelectedItem() const
{
    const xlsSeries* series = seriesInfo->getSeries();
    return series != nullptr ? series->getDataLabel() : nullptr;
}

bool xlsSeriesDataLabelInfo::isSelectable() const
{
    for (int i = 0; i < seriesInfo->getSize(); ++i) {
        const xlsDataLabelInfo* label = seriesInfo->getPointInfo(i)->labelInfo.get();
        if (label != nullptr && label->isSelectable()) {
            return true;
        }
    }
    return false;
}
