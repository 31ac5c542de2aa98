#include "sheetchart/xls_data_label.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value_format.h"

xlsDataLabel::xlsDataLabel(xlsChartChart* owner, xlsSeries* of) : xlsLabel(owner), series(of) { init(); }

xlsDataLabel::xlsDataLabel(xlsChartChart* owner, xlsDataPoint* of) : xlsLabel(owner), point(of) { init(); }

xlsDataLabel::xlsDataLabel(xlsChartChart* owner) : xlsLabel(owner) { init(); }

bool xlsDataLabel:: instanceof (const BString& name) const { return name == BString("DataLabel"); }

void xlsDataLabel::init()
{
    xlsLabel::init(true);
    formatLinked = true;
    valueFormatIndex = 0;
    position = xlsLabelPlacement::kDefault;
    showFlags = 0;
    text = BString();
    separator = BString("\n");
    hasOwnSettings = false;
}

BString xlsDataLabel::getText()
{
    if (point == nullptr || chart == nullptr) {
        return BString();
    }
    xlsFormatBuffer* buffer = chart->getGlobalBuffer();
    point->text2Buffer(buffer);
    return buffer->toString();
}

void xlsDataLabel::setText(const BString& value, bool clear) { text = clear ? BString() : value; }

bool xlsDataLabel::isVisible() const
{
    if (showFlags != 0 && (showFlags & kHidden) == 0) {
        return true;
    }
    return !text.isEmpty();
}

void xlsDataLabel::setInVisible()
{
    if (series != nullptr) {
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            if (xlsDataPoint* at = series->findDataPoint(p)) {
                at->label->showFlags = 0;
            }
        }
        return;
    }
    showFlags = 0;
}

xlsSeries* xlsDataLabel::getOwnerSeries() const
{
    if (series != nullptr) {
        return series;
    }
    return point != nullptr ? point->series : nullptr;
}

int16_t xlsDataLabel::getDefaultPosition() const
{
    const xlsSeries* owner = getOwnerSeries();
    const int16_t type = owner != nullptr ? owner->seriesType : xlsChartType::kColumn;
    switch (type) {
        case xlsChartType::kColumn:
        case xlsChartType::kBar: {
            const xlsPlot* plot = owner != nullptr ? owner->plot : nullptr;
            const bool stacked = plot != nullptr && (plot->stacked || plot->percent);
            return stacked ? xlsLabelPlacement::kCentre : xlsLabelPlacement::kOutsideEnd;
        }
        case xlsChartType::kPie: return xlsLabelPlacement::kBestFit;
        case xlsChartType::kDoughnut: return xlsLabelPlacement::kOutsideEnd;
        default: return xlsLabelPlacement::kRight;
    }
}

void xlsDataLabel::getBasicFormat(xlsChartFormat* format) const
{
    format->hasLabelValues = true;
    format->labelShowFlags = showFlags;
    format->labelPosition = position;
    format->labelValueFormatIndex = valueFormatIndex;
    format->labelFormatLinked = formatLinked;
    format->setUndefined(xlsChartFormat::kLabelShowFlags, false);
    format->setUndefined(xlsChartFormat::kLabelPosition, false);
    format->setUndefined(xlsChartFormat::kFormatLinked, false);
    if (series != nullptr) {
        if (series->checkUndefined(xlsChartFormat::kLabelShowFlags)) {
            format->setUndefined(xlsChartFormat::kLabelShowFlags, true);
        }
        if (series->checkUndefined(xlsChartFormat::kLabelPosition)) {
            format->setUndefined(xlsChartFormat::kLabelPosition, true);
        }
    }
}

void xlsDataLabel::setBasicFormat(xlsChartFormat* format)
{
    if (!format->hasLabelValues) {
        return;
    }
    if (!format->isUndefined(xlsChartFormat::kLabelShowFlags)) {
        showFlags = format->labelShowFlags;
    }
    if (!format->isUndefined(xlsChartFormat::kLabelPosition)) {
        position = format->labelPosition;
        location.setAuto(true);
    }
    if (!format->isUndefined(xlsChartFormat::kFormatLinked)) {
        formatLinked = format->labelFormatLinked;
        valueFormatIndex = format->labelValueFormatIndex;
    }
}

xlsChartFormat* xlsDataLabel::getFormat()
{
    xlsChartFormat* format = xlsLabel::getFormat();
    getBasicFormat(format);
    return format;
}

void xlsDataLabel::setFormat(xlsChartFormat* format)
{
    xlsLabel::setFormat(format);
    setBasicFormat(format);
    if (series != nullptr) {
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            if (xlsDataPoint* at = series->findDataPoint(p)) {
                at->label->setFormat(format);
            }
        }
    }
}

bool xlsDataLabel::isDefaultFormat() const
{
    if (isVisible()) {
        return true;
    }
    return xlsLabel::isDefaultFormat() && formatLinked && valueFormatIndex == 0 &&
           (position == xlsLabelPlacement::kDefault || position == xlsLabelPlacement::kOutsideEnd);
}

bool xlsDataLabel::equals(const xlsDataLabel* other) const
{
    return other != nullptr && xlsLabel::equals(other) && showFlags == other->showFlags &&
           position == other->position && formatLinked == other->formatLinked &&
           valueFormatIndex == other->valueFormatIndex && text == other->text;
}

void xlsDataLabel::TqCopy(const xlsDataLabel* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    xlsLabel::TqCopy(other);
    hasOwnSettings = other->hasOwnSettings;
    position = other->position;
    formatLinked = other->formatLinked;
    text = other->text;
    valueFormatIndex =
        chart != nullptr ? chart->copyValueFormatIndex(other->valueFormatIndex) : other->valueFormatIndex;
    showFlags = static_cast<int16_t>(showFlags | other->showFlags);
}

void xlsDataLabel::fixupValueFormat()
{
    if (chart != nullptr) {
        valueFormatIndex = chart->copyValueFormatIndex(valueFormatIndex);
    }
}
