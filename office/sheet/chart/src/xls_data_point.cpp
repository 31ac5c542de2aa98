#include "xls_chart_arrays.h"
#include "sheetchart/xls_data_point.h"

#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"

xlsDataPoint::xlsDataPoint(xlsSeries* owner, int pointIndex) : series(owner), index(pointIndex)
{
    xlsChartChart* chart = owner != nullptr && owner->plot != nullptr ? owner->plot->getChart() : nullptr;
    // A stop unwinding from a part's construction takes the parts made before it.
    try {
        label = new xlsDataLabel(chart, this);
        marker = new xlsMarker(chart);
        format = new xlsBackDrop();
    } catch (...) {
        delete marker;
        delete label;
        throw;
    }
}

// The values belong to the data source.
xlsDataPoint::~xlsDataPoint()
{
    delete format;
    delete marker;
    delete label;
}

void xlsDataPoint::init()
{
    format->TqCopy(series->format);
    marker->TqCopy(series->marker);
    label->TqCopy(series->dataLabel);
    if (explosion == 0) {
        explosion = series->explosion;
    }
    invertNegative = false;
    primaryPie = true;
    hidden = false;
    percentCorrection = 0;
    autoSliceColor = true;
    update4ChartType();
}

xlsObj* xlsDataPoint::clone(xlsCopyInfo* info) const
{
    auto* chartInfo = dynamic_cast<xlsChartCopyInfo*>(info);
    xlsSeries* target = series;
    if (chartInfo != nullptr && chartInfo->getChart() != nullptr) {
        target = chartInfo->getChart()->getPlot()->findSeries(series->seriesNumber);
    }
    return xlsCopied(new xlsDataPoint(target != nullptr ? target : series, index), this, info);
}

void xlsDataPoint::copy(const xlsObj* source, xlsCopyInfo* /*info*/)
{
    const auto* from = dynamic_cast<const xlsDataPoint*>(source);
    if (from == nullptr || from == this) {
        return;
    }
    format->TqCopy(from->format);
    marker->TqCopy(from->marker);
    label->TqCopy(from->label);
    index = from->index;
    explosion = from->explosion;
    invertNegative = from->invertNegative;
    xlsChartResize(this, 0);
    for (int i = 0; i < from->getSize(); ++i) {
        add(from->getObject(i));
    }
    hidden = from->hidden;
    percentCorrection = from->percentCorrection;
}

xlsChartChart* xlsDataPoint::getChart() const { return series->getChart(); }

xlsPlot* xlsDataPoint::getPlot() const { return series->plot; }

xlsDataSource* xlsDataPoint::getDataSource() const { return series->getDataSource(); }

xlsChartFormat* xlsDataPoint::getFormat()
{
    auto* result = new xlsChartFormat(getChart());
    format->getFormatValues(result);
    marker->getFormatValues(result);
    label->getBasicFormat(result);
    return result;
}

void xlsDataPoint::setFormat(xlsChartFormat* chartFormat)
{
    chartFormat->values2Indexes();
    format->setFormatValues(chartFormat, nullptr);
    marker->setFormatValues(chartFormat);
    if (chartFormat->hasLabelValues) {
        label->setBasicFormat(chartFormat);
    }
    series->invalidate();
}

bool xlsDataPoint::equalsSeriesDataFormat() const
{
    return format->equals(series->format) && marker->equals(series->marker) &&
           label->showFlags == series->dataLabel->showFlags;
}

void xlsDataPoint::setExplosion(int value) { explosion = static_cast<int16_t>(std::clamp(value, 0, kMaxExplosion)); }

bool xlsDataPoint::doInvertNegative() const
{
    if (!invertNegative) {
        return false;
    }
    const int16_t type = series->seriesType;
    if (type == xlsChartType::kColumn || type == xlsChartType::kLine || type == xlsChartType::kBar) {
        return getYValue() < 0;
    }
    return true;
}

void xlsDataPoint::updateData()
{
    xlsDataSource* source = getDataSource();
    if (source != nullptr) {
        source->getData(series->seriesNumber, index, this);
    }
    const xlsValue* y = getValue(kYSlot);
    hidden = y != nullptr && y->getFlag(kHiddenValueFlag);
}

void xlsDataPoint::update4ChartType()
{
    int slots = 1;
    const xlsXAxis* axis = series->plot != nullptr ? series->plot->getXAxis() : nullptr;
    const auto* categories = axis != nullptr ? dynamic_cast<const xlsCategoryScale*>(axis->getScale()) : nullptr;
    if (series->seriesType == xlsChartType::kBubble) {
        slots = 3;
    } else if (series->seriesType == xlsChartType::kScatter || (categories != nullptr && categories->isDateAxis)) {
        slots = 2;
    }
    xlsChartResize(this, slots);
}

void xlsDataPoint::setSize(int n, bool /*exact*/) { xlsChartResize(this, n); }

xlsValue* xlsDataPoint::getValue(int slot) const { return static_cast<xlsValue*>(getObject(slot)); }

double xlsDataPoint::getDouble(int slot) const
{
    const xlsValue* value = getValue(slot);
    if (value == nullptr || !(value->isNumber() || value->isLogical())) {
        return 0;
    }
    return value->getNumber();
}

double xlsDataPoint::getXValue() const { return getSize() < 2 ? 0 : getDouble(kXSlot); }

double xlsDataPoint::getZValue() const { return getSize() < 3 ? 0 : getDouble(kZSlot); }

double xlsDataPoint::getAbsoluteYValue() const { return std::fabs(getYValue()); }

bool xlsDataPoint::isValidValues() const
{
    for (int slot = 0; slot < getSize(); ++slot) {
        if (getValue(slot) == nullptr) {
            return false;
        }
    }
    return true;
}

const xlsValueFormat* xlsDataPoint::getYValueFormat() const
{
    const xlsValue* y = getValue(kYSlot);
    return y != nullptr ? y->getValueFormat() : nullptr;
}
