// The texts of data labels: which parts a label joins, with which separator, and how its
// percentages are rounded.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"
#include "xls_chart_number.h"

namespace {
// Digits of a plain number written through the workbook group.
constexpr int kPlainDigits = 15;

// Rounded down when the fraction is below the threshold, up otherwise.
int RoundAt(double value, double threshold)
{
    const double whole = std::floor(value);
    return static_cast<int>(value - whole < threshold ? whole : whole + 1);
}

}  // namespace

void AppendChartNumber(xlsGroup* group, double number, xlsFormatBuffer* buffer)
{
    if (group != nullptr) {
        group->append(number, buffer, kPlainDigits);
        return;
    }
    xlsValue value;
    value.setValue(number);
    value.appendValue(buffer, nullptr, 0);
}

namespace {

const xlsValueScale* ValueScaleOf(const xlsSeries* series)
{
    const xlsYAxis* axis = series->plot->getYAxis(series->yAxisIndex);
    return axis != nullptr ? dynamic_cast<const xlsValueScale*>(axis->getScale()) : nullptr;
}
}  // namespace

void xlsDataPoint::verifyType()
{
    const xlsChartChart* chart = getChart();
    const int16_t parts = label->showFlags & xlsDataLabel::kShowParts;
    const bool bubbleOnly = parts == xlsDataLabel::kShowBubbleSize && !chart->usesZValues();
    const bool percentOnly = parts == xlsDataLabel::kShowPercent && chart->usesAxes();
    if (bubbleOnly || percentOnly) {
        label->showFlags =
            static_cast<int16_t>((label->showFlags & ~xlsDataLabel::kShowParts) | xlsDataLabel::kShowValue);
        label->formatLinked = true;
    }
}

void xlsDataPoint::text2Buffer(xlsFormatBuffer* buffer)
{
    if (!label->text.isEmpty()) {
        buffer->clear();
        buffer->append(label->text);
        return;
    }
    buffer->clear();
    verifyType();
    const int16_t flags = label->showFlags;
    const int16_t parts = flags & xlsDataLabel::kShowParts;
    xlsFormatBuffer part;
    bool first = true;
    const auto add = [&]() {
        if (!first) {
            buffer->append(label->separator);
        }
        buffer->append(&part);
        first = false;
    };
    if ((flags & xlsDataLabel::kShowSeriesName) != 0) {
        // Into the label's own scratch: the chart's shared buffer may be the one filled here.
        series->name2Buffer(&part);
        add();
    }
    if ((flags & xlsDataLabel::kShowCategory) != 0) {
        part.clear();
        x2Buffer(&part);
        if (part.getLength() == 0 && getPlot()->pieOfPie.kind == 1) {
            part.append(BString("Other"));
        }
        add();
    }
    if ((flags & xlsDataLabel::kShowValue) != 0) {
        part.clear();
        ValueText(parts, &part);
        add();
    }
    if ((flags & (xlsDataLabel::kShowPercent | xlsDataLabel::kShowPercentAlt)) != 0) {
        part.clear();
        if (parts == xlsDataLabel::kShowPercent) {
            percent2Buffer(&part);
        } else {
            PercentText(&part);
        }
        add();
    }
    if ((flags & xlsDataLabel::kShowBubbleSize) != 0) {
        part.clear();
        value2Buffer(getValue(kZSlot), &part);
        add();
    }
}

void xlsDataPoint::ValueText(int16_t parts, xlsFormatBuffer* buffer)
{
    const xlsValue* y = getValue(kYSlot);
    if (parts != xlsDataLabel::kShowValue) {
        if (y != nullptr) {
            y->getFormattedText(buffer, nullptr);
        }
        return;
    }
    double number = getYValue();
    const xlsValueScale* scale = ValueScaleOf(series);
    const double divisor = scale != nullptr ? scale->displayUnitDivisor : 1;
    if (divisor != 0 && divisor != 1) {
        number /= divisor;
    }
    const int formatIndex = std::max(label->valueFormatIndex, series->dataLabel->valueFormatIndex);
    xlsDataSource* source = getDataSource();
    const xlsValueFormat* chosen = formatIndex > 0 && source != nullptr ? source->getValueFormat(formatIndex) : nullptr;
    if (chosen != nullptr) {
        xlsValue shown;
        shown.setValue(number);
        chosen->format(nullptr, &shown, buffer);
        return;
    }
    if (divisor != 0 && divisor != 1) {
        xlsValue shown;
        shown.setValue(number);
        value2Buffer(&shown, buffer);
        return;
    }
    value2Buffer(getValue(kYSlot), buffer);
}

int xlsDataPoint::RoundedPercent() const
{
    const double total = series->getAbsoluteSeriesYValueTotal();
    const double p = total != 0 ? getAbsoluteYValue() * 100 / total : 0;
    return RoundAt(p, 0.525) + percentCorrection;
}

bool xlsDataPoint::IsCombinedPoint() const
{
    const int16_t kind = getPlot()->pieOfPie.kind;
    return (kind == 1 || kind == 2) && index == series->getDataPointCount() - 1;
}

void xlsDataPoint::PercentText(xlsFormatBuffer* buffer) const
{
    const int percent = IsCombinedPoint() ? getOtherPercentValue() : RoundedPercent();
    buffer->append(percent);
    buffer->append(BChar('%'));
}

void xlsDataPoint::x2Buffer(xlsFormatBuffer* buffer)
{
    buffer->clear();
    const xlsXAxis* axis = getPlot()->getXAxis();
    xlsScale* scale = axis != nullptr ? axis->getScale() : nullptr;
    if (scale != nullptr && scale->getType() == 0) {
        scale->value2Buffer(index, buffer);
        return;
    }
    value2Buffer(getValue(kXSlot), buffer);
}

void xlsDataPoint::value2Buffer(xlsValue* value, xlsFormatBuffer* buffer)
{
    buffer->clear();
    if (value == nullptr) {
        return;
    }
    if (!label->formatLinked) {
        xlsDataSource* source = getDataSource();
        const xlsValueFormat* labels = source != nullptr ? source->getValueFormat(label->valueFormatIndex) : nullptr;
        if (labels != nullptr) {
            labels->format(nullptr, value, buffer);
            return;
        }
    }
    if (const xlsValueFormat* own = value->getValueFormat()) {
        own->format(nullptr, value, buffer);
    } else if (value->isNumber()) {
        AppendChartNumber(getChart()->getGroup(), value->getNumber(), buffer);
    } else {
        value->getText(buffer, nullptr);
    }
}

void xlsDataPoint::percent2Buffer(xlsFormatBuffer* buffer)
{
    buffer->clear();
    const double total = series->getAbsoluteSeriesYValueTotal();
    if (label->formatLinked) {
        int percent = RoundedPercent();
        if (percent == 0 && getPlot()->pieOfPie.kind == 1) {
            percent = getOtherPercentValue();
        }
        xlsValue shown;
        shown.setValue(percent);
        value2Buffer(&shown, buffer);
        buffer->append(BChar('%'));
        return;
    }
    xlsValue fraction;
    fraction.setValue(total != 0 ? getAbsoluteYValue() / total : 0.0);
    value2Buffer(&fraction, buffer);
}

int xlsDataPoint::getOtherPercentValue() const
{
    const double total = series->getAbsoluteSeriesYValueTotal();
    if (total == 0) {
        return 0;
    }
    const auto percentOf = [&](const xlsDataPoint* point) { return point->getAbsoluteYValue() * 100 / total; };
    const xlsPieOfPie& split = getPlot()->pieOfPie;
    int sum = 0;
    if (split.splitType == 3) {
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            const xlsDataPoint* point = series->findDataPoint(p);
            if (point != nullptr && !point->primaryPie) {
                sum += RoundAt(percentOf(point), 0.45);
            }
        }
        return sum;
    }
    // The last point stands for the combined ones and is not counted.
    const int real = series->getDataPointCount() - 1;
    for (int p = std::max(0, real - split.splitPosition); p < real; ++p) {
        if (const xlsDataPoint* point = series->findDataPoint(p)) {
            sum += RoundAt(percentOf(point), 0.55);
        }
    }
    return sum;
}
