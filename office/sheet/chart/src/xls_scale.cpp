#include "sheetchart/xls_scale.h"

#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "xls_chart_arrays.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"

namespace {

// The flag of the axis's tick record that labels dates (the date-labels flag).
constexpr int kDateLabels = 0x10;

// Months of a non-leap year, as the date axis counts them.
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct YearMonth {
    int year;
    int month;
};

// A date axis's dates are serial days from 0 to 31 December 9999: a value a file gives outside
// them (or none) has no day to show, and the divisions' counts stay within 32 bits.
constexpr double kLastSerialDay = 2958465;

int32_t SerialDay(double value)
{
    return std::isfinite(value) ? static_cast<int32_t>(std::clamp(value, 0.0, kLastSerialDay)) : 0;
}

// A serial day split the date axis's way: years of 365 days, less one day each four years.
YearMonth yearMonthOf(int serial)
{
    int year = 1900 + serial / 365;
    int day = serial % 365 - serial / 1460 - 1;
    int month = 1;
    for (int m = 0; m < 12; ++m) {
        if (day < kMonthLengths[m]) {
            month = m + 1;
            break;
        }
        day -= kMonthLengths[m];
        month = 12;
    }
    return {year, month};
}

void appendTwoDigits(xlsFormatBuffer* buffer, int n)
{
    if (n < 10)
        buffer->append('0');
    buffer->append(BString::number(static_cast<int32_t>(n)));
}

}  // namespace

// ---- both scales ----

int xlsScale::checkScale(xlsAxisInfo* /*info*/, xlsTextLayout* /*layout*/) { return 1; }

xlsChartChart* xlsScale::getChart() const { return axis != nullptr ? axis->getChart() : nullptr; }

xlsDataSource* xlsScale::getDataSource() const { return getChart() != nullptr ? getChart()->getDataSource() : nullptr; }

xlsValue* xlsScale::getValue(int index) const { return static_cast<xlsValue*>(getObject(index)); }

void xlsScale::copySettings(const xlsScale& from)
{
    crossMax = from.crossMax;
    reverseOrder = from.reverseOrder;
    flags = from.flags;
    invalidate();
}

void xlsScale::setCrossMax(bool on)
{
    if (on != crossMax) {
        crossMax = on;
        invalidate();
    }
}

void xlsScale::setReverseOrder(bool on)
{
    if (on != reverseOrder) {
        reverseOrder = on;
        invalidate();
    }
}

void xlsScale::value2Buffer(int index, xlsFormatBuffer* buffer) { value2Buffer(getValue(index), buffer); }

void xlsScale::value2Buffer(xlsValue* label, xlsFormatBuffer* buffer)
{
    buffer->clear();
    if (label == nullptr)
        return;
    xlsValue value;
    value.TqCopy(label);
    if (getType() == 1 && value.isNumber())
        value.setValue(value.getNumber() / static_cast<xlsValueScale*>(this)->displayUnitDivisor);
    const xlsValueFormat* axisFormat = nullptr;
    if (axis != nullptr && axis->valueFormatIndex >= 1 && getDataSource() != nullptr)
        axisFormat = getDataSource()->getValueFormat(axis->valueFormatIndex);
    if (!value.isNumber() && axisFormat != nullptr && value.isText())
        value.checkNumber(nullptr);
    bool percentValues = getType() == 1 && axis != nullptr && axis->isPercent();
    if (axis == nullptr || axis->valueFormatIndex < 1 || !value.isNumber() || percentValues || axisFormat == nullptr) {
        if (linkedFormat != nullptr)
            linkedFormat->format(nullptr, &value, buffer);
        else
            value2BufferLinked(&value, buffer);
        return;
    }
    axisFormat->format(nullptr, &value, buffer);
}

void xlsScale::value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer)
{
    bool dateLabels = axis != nullptr && (axis->tickFlags & kDateLabels) != 0;
    if (value->getValueFormat() != nullptr || !dateLabels || !value->isNumber()) {
        value->getFormattedText(buffer, nullptr);
        if (getType() == 1 && axis != nullptr && axis->isPercent())
            buffer->append('%');
        return;
    }
    dateValue2Buffer(value->getNumber(), buffer);
}

void xlsScale::dateValue2Buffer(double serial, xlsFormatBuffer* buffer) const
{
    buffer->clear();
    xlsDateTime date;
    if (!date.numberToDate(serial))
        return;
    buffer->append(BString::number(static_cast<int32_t>(date.m_year)));
    buffer->append('-');
    appendTwoDigits(buffer, date.m_month);
    buffer->append('-');
    appendTwoDigits(buffer, date.m_day);
}

// ---- the category scale ----

int xlsCategoryScale::checkScale(xlsAxisInfo* info, xlsTextLayout* layout)
{
    xlsChartChart* chart = getChart();
    if (info == nullptr || layout == nullptr || chart == nullptr)
        return labelInterval;
    const int16_t type = chart->getChartType();
    const bool upright = info->rotation == 90 || info->rotation == -90 || info->rotation == 180;
    const bool computes =
        type == xlsChartType::kBar || ((chart->chartKind == 5 || chart->isOOXMLBook()) && labelInterval <= 1 &&
                                       type != xlsChartType::kRadar && (info->rotation == 90 || info->rotation == 180));
    if (!computes)
        return labelInterval;
    // The extent of a label along the axis: a line for upright text or a vertical axis.
    const double extent =
        std::max<int32_t>(upright || info->vertical ? info->getLineHeight() : info->maxLabel(layout, false), 1);
    const double length = std::abs(info->getLength());
    const int categories = std::max(categoryCount, getSize());
    int interval = std::max<int>(labelInterval, 1);
    while (interval <= categories && extent + length < extent * (static_cast<double>(categories) / interval))
        ++interval;
    return std::min(interval, std::max(categories, 1));
}

void xlsCategoryScale::copySettings(const xlsScale& from)
{
    xlsScale::copySettings(from);
    const auto* other = dynamic_cast<const xlsCategoryScale*>(&from);
    if (other == nullptr) {
        return;
    }
    labelInterval = other->labelInterval;
    tickInterval = other->tickInterval;
    crossCategory = other->crossCategory;
    crossBetween = other->crossBetween;
    minDate = other->minDate;
    maxDate = other->maxDate;
    majorUnit = other->majorUnit;
    majorBase = other->majorBase;
    minorUnit = other->minorUnit;
    minorBase = other->minorBase;
    baseUnit = other->baseUnit;
    crossDate = other->crossDate;
    dateFlags = other->dateFlags;
    isDateAxis = other->isDateAxis;
}

int xlsCategoryScale::getMajorDivisions()
{
    // Charts that do not take the crossing from the file always centre their categories.
    const int n = doCrossBetween() ? getSize() : getSize() - 1;
    return n < 1 ? 1 : n;
}

void xlsCategoryScale::setMinimum(double value)
{
    if ((dateFlags & 1) != 0 && SerialDay(value) != minDate) {
        minDate = SerialDay(value);
        invalidate();
    }
}

void xlsCategoryScale::setMaximum(double value)
{
    if ((dateFlags & 2) != 0 && SerialDay(value) != maxDate) {
        maxDate = SerialDay(value);
        invalidate();
    }
}

void xlsCategoryScale::updateData(double minimum, double maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
    xlsChartChart* chart = getChart();
    xlsDataSource* source = getDataSource();
    if (chart == nullptr || source == nullptr)
        return;
    int points = chart->getMaxDataPointCount();
    int labels = 0;
    int days = majorBase == 1 ? 30 : majorBase == 2 ? 365 : 1;
    int unit = std::max<int>(majorUnit, 1);
    if (isDateAxis && getDateAxisMajorDivisions() / unit < points) {
        int divisions = getDateAxisMajorDivisions() / unit;
        // The division labels are the scale's own; category values stay the data source's.
        for (int i = 0; i <= divisions; ++i) {
            if (i >= static_cast<int>(dateLabels.size()))
                dateLabels.push_back(std::make_unique<xlsValue>());
            dateLabels[i]->setValue(static_cast<double>(minDate + i * unit * days));
            if (labels >= getSize())
                xlsChartResize(this, labels + 1);
            setObject(labels++, dateLabels[i].get());
        }
    } else {
        for (int p = 0; p < points; ++p) {
            xlsValue* category = source->getCategoryName(p);
            if (category != nullptr && category->isNumber()) {
                if (labels >= getSize())
                    xlsChartResize(this, labels + 1);
                setObject(labels++, category);
            }
        }
    }
    xlsChartResize(this, labels);
}

// The category labels are the data source's values: trimming lets go of them, never deletes.
void xlsCategoryScale::updateData()
{
    xlsChartChart* chart = getChart();
    xlsDataSource* source = getDataSource();
    if (chart == nullptr || source == nullptr)
        return;
    setCategoryCount(chart->getMaxDataPointCount());
    int labels = 0;
    for (int p = 0; p < categoryCount; ++p) {
        xlsValue* category = source->getCategoryName(p);
        if (category == nullptr || category->isEmpty())
            continue;
        if (labels >= getSize())
            xlsChartResize(this, labels + 1);
        setObject(labels++, category);
    }
    xlsChartResize(this, labels);
}

void xlsCategoryScale::updateData2(xlsPlot* plot)
{
    if (plot == nullptr)
        return;
    setCategoryCount(plot->getSeriesCount() - plot->getHiddenSeriesCount());
    int labels = 0;
    for (int s = plot->getSeriesCount() - 1; s >= 0; --s) {
        xlsSeries* series = plot->getSeries(s);
        if (series == nullptr || series->allPointsHidden)
            continue;
        if (labels >= getSize())
            xlsChartResize(this, labels + 1);
        setObject(labels++, series->getNameValue());
    }
    xlsChartResize(this, labels);
}

void xlsCategoryScale::setCategoryCount(int count) { categoryCount = std::max(count, 0); }

int xlsCategoryScale::getMinDate() const { return isDateAxis ? std::max<int>(minDate, crossDate) : 0; }

int xlsCategoryScale::getDateAxisMajorDivisions()
{
    if ((dateFlags & 0x40) != 0)
        crossDate = minDate;
    int f = 0;
    if (majorBase == 0) {
        f = maxDate - minDate + 1;
    } else {
        YearMonth first = yearMonthOf(minDate);
        YearMonth last = yearMonthOf(maxDate);
        if (majorBase == 2)
            f = last.year - first.year + 1;
        else if (first.year == last.year)
            f = std::abs(last.month - first.month);
        else
            f = last.month - first.month + 13 + 12 * (last.year - first.year - 1);
    }
    if (f < 3)
        return 1;
    return crossBetween ? std::max(f, 1) : f - 1;
}

bool xlsCategoryScale::doCrossBetween() const
{
    return getChart() != nullptr && getChart()->usesCrossBetween() ? crossBetween : true;
}

// ---- the value scale ----

void xlsValueScale::copySettings(const xlsScale& from)
{
    xlsScale::copySettings(from);
    const auto* other = dynamic_cast<const xlsValueScale*>(&from);
    if (other == nullptr) {
        return;
    }
    majorCount = other->majorCount;
    minorCount = other->minorCount;
    majorUnit = other->majorUnit;
    minorUnit = other->minorUnit;
    displayUnitDivisor = other->displayUnitDivisor;
    displayUnitKind = other->displayUnitKind;
    delete displayUnitTitle;
    displayUnitTitle = nullptr;
    if (other->displayUnitTitle != nullptr) {
        displayUnitTitle = new xlsTitle(other->displayUnitTitle->getChart());
        displayUnitTitle->TqCopy(other->displayUnitTitle);
    }
    logStep = other->logStep;
    logBase = other->logBase;
    logBaseLog10 = other->logBaseLog10;
    crossValue = other->crossValue;
    scaleMin = other->scaleMin;
    scaleMax = other->scaleMax;
    autoScale = other->autoScale;
    autoCross = other->autoCross;
    logarithmic = other->logarithmic;
    invalidate();
}

xlsValueScale::xlsValueScale(xlsAxis* owner) : xlsScale(owner), walk(new xlsWalk()) { flags = 15; }

xlsValueScale::~xlsValueScale()
{
    trimLabels(0);
    delete walk;
    delete displayUnitTitle;
}

void xlsValueScale::init()
{
    majorCount = 1;
    minorCount = 5;
    valid = false;
}

void xlsValueScale::trimLabels(int count)
{
    for (int i = count; i < getSize(); ++i)
        delete getObject(i);
    xlsChartResize(this, count);
}

xlsScaleFitChart xlsValueScale::fitChart() const
{
    xlsScaleFitChart chart;
    chart.axisType = axis != nullptr ? axis->getType() : 1;
    const xlsChartChart* owner = getChart();
    int16_t type = owner != nullptr ? owner->getChartType() : xlsChartType::kColumn;
    chart.bubble = type == xlsChartType::kBubble;
    chart.scatter = type == xlsChartType::kScatter;
    const xlsPlot* plot = axis != nullptr ? axis->getPlot() : nullptr;
    chart.percent = axis != nullptr && axis->isPercent();
    chart.threeD = plot != nullptr && plot->is3D;
    chart.topView = plot != nullptr && plot->view3D.distance == 0 && plot->view3D.elevation == 90;
    return chart;
}

xlsScaleFit xlsValueScale::toFit() const
{
    xlsScaleFit fit;
    fit.dataMin = dataMin;
    fit.dataMax = dataMax;
    fit.flags = flags;
    fit.majorUnit = majorUnit;
    fit.minorUnit = minorUnit;
    fit.logBase = logBase;
    fit.logBaseLog10 = logBaseLog10;
    fit.reverseOrder = reverseOrder;
    fit.scaleMin = scaleMin;
    fit.scaleMax = scaleMax;
    fit.step = step;
    fit.majorCount = majorCount;
    fit.minorCount = minorCount;
    fit.logStep = logStep;
    return fit;
}

void xlsValueScale::fromFit(const xlsScaleFit& fit)
{
    scaleMin = fit.scaleMin;
    scaleMax = fit.scaleMax;
    step = fit.step;
    majorCount = fit.majorCount;
    minorCount = fit.minorCount;
    logStep = fit.logStep;
}

int xlsValueScale::checkScale(xlsAxisInfo* info, xlsTextLayout* layout)
{
    validate();
    // A unit of the file's is taken whatever count it gives: no count asked for changes it.
    if (info == nullptr || layout == nullptr || !autoScale || logarithmic || toFit().hasFixedMajor())
        return 1;
    xlsChartChart* chart = getChart();
    const bool surface = chart != nullptr && chart->getChartType() == xlsChartType::kSurface;
    const bool horizontal = !info->vertical;
    // The labels' extent across the axis: heights stack up a vertical axis, widths along others.
    auto measure = [&] { return std::max<int32_t>(info->maxLabel(layout, info->vertical), 1); };
    double s = measure();
    const double e = s + std::abs(info->getLength());
    const double f = info->vertical ? 1.1 : 1.3;
    int n = std::clamp(static_cast<int>(e / (s * f)), 1, 10);
    if (horizontal && info->getLineHeight() > 0)
        n = std::clamp(static_cast<int>(std::lround(e / (4.7 * info->getLineHeight()))), 2, 10);
    if (surface)
        n = std::clamp(static_cast<int>(e / (s * 1.4)), 2, 10);
    // Fewer labels while they do not fit; n falls each round, so this ends within ten.
    for (;;) {
        autoScaleLinear(n, false);
        n = std::min(n, majorCount);
        setValues();
        info->labelCount = getSize();
        s = measure();
        if (e / (s * f) >= n || n < 2 || (surface && n == 2))
            break;
        --n;
    }
    valid = true;
    return 1;
}

void xlsValueScale::value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer)
{
    xlsDataSource* source = getDataSource();
    const xlsValueFormat* format = nullptr;
    if (source != nullptr && source->getSeriesCount() > 0) {
        xlsBaseArray point;
        point.setSize(1, true);
        source->getData(0, 0, &point);
        if (const auto* first = static_cast<const xlsValue*>(point.getObject(0)))
            format = first->getValueFormat();
    }
    if (format != nullptr) {
        format->format(nullptr, value, buffer);
    } else {
        xlsCharBuffer text;
        value->getText(&text, nullptr);
        buffer->clear();
        buffer->append(text.toString());
    }
    // A 100 % stacked plot's axis counts shares, whatever the data's own format.
    if (axis != nullptr && axis->isPercent())
        buffer->append('%');
}

void xlsValueScale::setMinimum(double value)
{
    double scaled = plot2ScaleValue(value);
    if ((flags & xlsScaleFit::kAutoMin) != 0 && scaled != dataMin) {
        dataMin = scaled;
        invalidate();
    }
}

void xlsValueScale::setMaximum(double value)
{
    double scaled = plot2ScaleValue(value);
    if ((flags & xlsScaleFit::kAutoMax) != 0 && scaled != dataMax) {
        dataMax = scaled;
        invalidate();
    }
}

void xlsValueScale::updateData(double minimum, double maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
    if (autoScale) {
        valid = false;
        validate();
    }
}

void xlsValueScale::setMajorDivisions(int count)
{
    if (!autoScale && count != majorCount) {
        majorCount = count;
        invalidate();
    }
}

void xlsValueScale::setMinorDivisions(int count)
{
    if (!autoScale && count != minorCount) {
        minorCount = count;
        invalidate();
    }
}

void xlsValueScale::setLogBase(int base)
{
    logBase = base;
    logBaseLog10 = base > 0 ? std::log10(static_cast<double>(base)) : 0;
    invalidate();
}

void xlsValueScale::setLogarithmic(bool on)
{
    if (on != logarithmic) {
        logarithmic = on;
        // The data's ends are kept in scale units: they are taken again in the new ones.
        if (xlsChartChart* chart = getChart())
            chart->invalidateData();
        invalidate();
    }
}

void xlsValueScale::setAutoIntersect(bool on)
{
    if (on != autoCross) {
        autoCross = on;
        invalidate();
    }
}

void xlsValueScale::setIntersection(double value)
{
    if (value != crossValue) {
        crossValue = value;
        invalidate();
    }
}

double xlsValueScale::getMinimum() const { return logarithmic ? scale2PlotValue(scaleMin) : scaleMin; }

double xlsValueScale::getMaximum() const { return logarithmic ? scale2PlotValue(scaleMax) : scaleMax; }

double xlsValueScale::getIntersection() const { return crossMax ? getMaximum() : crossValue; }

double xlsValueScale::getPercentOfValue(double value) const
{
    // A value a thousand spans off the scale lies off the plot at any size; the bound keeps
    // the layouts' pixel arithmetic within integers for values of 1e308 and for NaN.
    constexpr double kFarOff = 1000;
    const double span = scaleMax - scaleMin;
    const double fraction = span > 0 ? (plot2ScaleValue(value) - scaleMin) / span : 0;
    return std::isnan(fraction) ? 0 : std::clamp(fraction, -kFarOff, kFarOff);
}

double xlsValueScale::plot2ScaleValue(double value) const
{
    return logarithmic ? toFit().plot2ScaleValue(value) : value;
}

double xlsValueScale::scale2PlotValue(double value) const
{
    return logarithmic ? toFit().scale2PlotValue(value) : value;
}

void xlsValueScale::autoScaleLinear(int maxCount, bool exact)
{
    xlsScaleFit fit = toFit();
    fit.autoScaleLinear(fitChart(), maxCount, exact);
    fromFit(fit);
}

bool xlsValueScale::calcScaleByStep(int isWide, int isYBubble)
{
    xlsScaleFit fit = toFit();
    bool fitted = fit.calcScaleByStep(fitChart(), isWide != 0, isYBubble != 0);
    fromFit(fit);
    return fitted;
}

void xlsValueScale::autoScaleLogarithmic()
{
    xlsScaleFit fit = toFit();
    fit.autoScaleLogarithmic();
    fromFit(fit);
}

void xlsValueScale::manualScaleLinear()
{
    xlsScaleFit fit = toFit();
    fit.scaleMin = dataMin;
    fit.scaleMax = dataMax;
    fit.manualScaleLinear();
    fromFit(fit);
}

void xlsValueScale::manualScaleLogarithmic()
{
    xlsScaleFit fit = toFit();
    fit.scaleMin = dataMin;
    fit.scaleMax = dataMax;
    fit.manualScaleLogarithmic();
    fromFit(fit);
}

void xlsValueScale::validate()
{
    if (valid)
        return;
    if (logarithmic && autoScale)
        autoScaleLogarithmic();
    else if (logarithmic)
        manualScaleLogarithmic();
    else if (autoScale)
        autoScaleLinear(10, false);
    else
        manualScaleLinear();
    setValues();
    valid = true;
}

void xlsValueScale::setValues()
{
    int count = 0;
    for (const double* value = getFirstWalkData(); value != nullptr; value = getNextWalkData(false)) {
        auto* label = static_cast<xlsValue*>(getObject(count));
        if (label == nullptr) {
            if (count >= getSize())
                xlsChartResize(this, count + 1);
            // A label the array could not take is deleted again; the labels end there.
            label = xlsChartPut(this, count, new xlsValue());
            if (label == nullptr)
                break;
        }
        label->setValue(*value);
        ++count;
    }
    trimLabels(count);
    minorValues.clear();
    if (usesMinorValues() && minorCount >= 2) {
        for (const double* value = getFirstWalkData(); value != nullptr; value = getNextWalkData(true))
            if (walk->minorIndex > 0)
                minorValues.push_back(*value);
    }
}

const double* xlsValueScale::getFirstWalkData()
{
    walkFit = toFit();
    cursor = std::make_unique<xlsScaleWalk>(walkFit, logarithmic, getMaximum());
    xlsScaleWalk::Tick tick{};
    if (!cursor->first(tick))
        return nullptr;
    walk->current = tick.value;
    walk->majorIndex = cursor->majorIndex;
    walk->minorIndex = 0;
    return &walk->current;
}

const double* xlsValueScale::getNextWalkData(bool includeMinor)
{
    xlsScaleWalk::Tick tick{};
    if (cursor == nullptr || !cursor->next(includeMinor, tick))
        return nullptr;
    walk->current = tick.value;
    walk->nextMajor = cursor->nextMajor;
    walk->minorStep = cursor->decadeSize;
    walk->decadeEnd = cursor->decadeEnd;
    walk->minorUnit = cursor->minorUnit;
    walk->firstMinor = cursor->pendingMinor;
    walk->majorIndex = cursor->majorIndex;
    walk->minorIndex = tick.major ? 0 : walk->minorIndex + 1;
    return &walk->current;
}

bool xlsValueScale::usesMinorValues() const
{
    return axis != nullptr && (axis->minorGrid->isVisible() || axis->minorTick->isVisible());
}
