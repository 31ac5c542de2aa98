#include "sheetchart/xls_scale.h"

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"

int xlsScale::checkScale(xlsAxisInfo* /*info*/, xlsTextLayout* /*layout*/) { return 1; }

xlsChartChart* xlsScale::getChart() const { return axis != nullptr ? axis->getChart() : nullptr; }

xlsDataSource* xlsScale::getDataSource() const { return getChart() != nullptr ? getChart()->getDataSource() : nullptr; }

xlsValue* xlsScale::getValue(int index) const { return static_cast<xlsValue*>(getObject(index)); }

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

void xlsScale::value2Buffer(xlsValue* value, xlsFormatBuffer* buffer)
{
    buffer->clear();
    if (value != nullptr) {
        value2BufferLinked(value, buffer);
    }
}

void xlsScale::value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer)
{
    value->getFormattedText(buffer, nullptr);
}

void xlsScale::dateValue2Buffer(double /*serial*/, xlsFormatBuffer* buffer) const { buffer->clear(); }

int xlsCategoryScale::checkScale(xlsAxisInfo* /*info*/, xlsTextLayout* /*layout*/) { return labelInterval; }

int xlsCategoryScale::getMajorDivisions()
{
    const int n = crossBetween ? getSize() : getSize() - 1;
    return n < 1 ? 1 : n;
}

void xlsCategoryScale::setMinimum(int value)
{
    if ((dateFlags & 1) != 0 && value != minDate) {
        minDate = static_cast<int16_t>(value);
        invalidate();
    }
}

void xlsCategoryScale::setMaximum(int value)
{
    if ((dateFlags & 2) != 0 && value != maxDate) {
        maxDate = static_cast<int16_t>(value);
        invalidate();
    }
}

void xlsCategoryScale::updateData(int minimum, int maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
}

void xlsCategoryScale::updateData()
{
    if (getChart() != nullptr) {
        setCategoryCount(getChart()->getMaxDataPointCount());
    }
}

void xlsCategoryScale::updateData2(xlsPlot* /*plot*/) {}

void xlsCategoryScale::setCategoryCount(int count) { categoryCount = count; }

int xlsCategoryScale::getMinDate() const { return isDateAxis ? (minDate > crossDate ? minDate : crossDate) : 0; }

int xlsCategoryScale::getDateAxisMajorDivisions() { return 1; }

bool xlsCategoryScale::doCrossBetween() const
{
    return getChart() != nullptr && getChart()->usesCrossBetween() ? crossBetween : true;
}

xlsValueScale::xlsValueScale(xlsAxis* owner) : xlsScale(owner), walk(new xlsWalk()) { flags = 15; }

xlsValueScale::~xlsValueScale()
{
    delete walk;
    delete displayUnitTitle;
}

int xlsValueScale::checkScale(xlsAxisInfo* /*info*/, xlsTextLayout* /*layout*/)
{
    validate();
    return 1;
}

void xlsValueScale::init()
{
    majorCount = 1;
    minorCount = 5;
    valid = false;
}

void xlsValueScale::value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer)
{
    value->getFormattedText(buffer, nullptr);
}

void xlsValueScale::setMinimum(double value)
{
    if ((flags & 1) != 0 && value != dataMin) {
        dataMin = value;
        invalidate();
    }
}

void xlsValueScale::setMaximum(double value)
{
    if ((flags & 2) != 0 && value != dataMax) {
        dataMax = value;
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
    if (!autoScale) {
        majorCount = count;
    }
}

void xlsValueScale::setMinorDivisions(int count)
{
    if (!autoScale) {
        minorCount = count;
    }
}

void xlsValueScale::setLogBase(int base) { logBase = base; }

void xlsValueScale::setLogarithmic(bool on) { logarithmic = on; }

void xlsValueScale::setAutoIntersect(bool on) { autoCross = on; }

void xlsValueScale::setIntersection(double value) { crossValue = value; }

double xlsValueScale::getMinimum() const { return scaleMin; }

double xlsValueScale::getMaximum() const { return scaleMax; }

double xlsValueScale::getIntersection() const { return crossMax ? getMaximum() : crossValue; }

double xlsValueScale::getPercentOfValue(double value) const
{
    const double span = scaleMax - scaleMin;
    return span > 0 ? (plot2ScaleValue(value) - scaleMin) / span : 0;
}

double xlsValueScale::plot2ScaleValue(double value) const { return value; }

double xlsValueScale::scale2PlotValue(double value) const { return value; }

void xlsValueScale::autoScaleLinear(int maxCount, bool /*exact*/)
{
    majorCount = maxCount;
    scaleMin = dataMin;
    scaleMax = dataMax;
    step = 1;
}

bool xlsValueScale::calcScaleByStep(int /*isWide*/, int /*isYBubble*/) { return false; }

void xlsValueScale::autoScaleLogarithmic() {}

void xlsValueScale::manualScaleLinear() {}

void xlsValueScale::manualScaleLogarithmic() {}

void xlsValueScale::validate()
{
    if (!valid) {
        autoScaleLinear(10, false);
        valid = true;
    }
}

void xlsValueScale::setValues() {}

const double* xlsValueScale::getFirstWalkData() { return nullptr; }

const double* xlsValueScale::getNextWalkData(bool /*includeMinor*/) { return nullptr; }

bool xlsValueScale::usesMinorValues() const { return false; }
