#include "xls_chart_arrays.h"
#include "sheetchart/xls_plot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value.h"

xlsPlot::xlsPlot(xlsChartChart* owner) : chart(owner)
{
    // A stop unwinding from a part's construction takes the parts made before it.
    try {
        plotArea = new xlsBackDrop();
        location = new xlsLocation();
        upBars = new xlsOpenCloseBar(this);
        downBars = new xlsOpenCloseBar(this);
        labelLine = new xlsLabelLine(this);
        highLowLine = new xlsHighLowLine(this);
        dropLine = new xlsDropLine(this);
        seriesLine = new xlsSeriesLine(this);
        xAxis = new xlsXAxis(this);
    } catch (...) {
        DeleteParts();
        throw;
    }
}

xlsPlot::~xlsPlot()
{
    for (xlsSeries* series : orderedSeries) {
        delete series;
    }
    orderedSeries.clear();
    xlsChartResize(this, 0);
    DeleteYAxes(0);
    DeleteParts();
}

void xlsPlot::DeleteParts()
{
    delete xAxis;
    delete zAxis;
    delete categorySideArea;
    delete valueSideArea;
    delete upBars;
    delete downBars;
    delete labelLine;
    delete highLowLine;
    delete dropLine;
    delete seriesLine;
    delete location;
    delete plotArea;
}

void xlsPlot::DeleteYAxes(int keep)
{
    while (static_cast<int>(yAxes.size()) > keep) {
        delete yAxes.back();
        yAxes.pop_back();
    }
}

xlsSeries* xlsPlot::createSeries(int number)
{
    auto series = std::make_unique<xlsSeries>(this, number);
    series->init();
    return series.release();
}

xlsChartFormat* xlsPlot::getFormat()
{
    auto* format = new xlsChartFormat(chart);
    plotArea->getFormatValues(format);
    const xlsSeries* first = findSeries(0);
    if (first != nullptr) {
        first->getDataLabel()->getBasicFormat(format);
        for (int i = 1; i < getSeriesCount(); ++i) {
            const xlsSeries* other = findSeries(i);
            if (other != nullptr && other->getDataLabel()->showFlags != first->getDataLabel()->showFlags) {
                format->setUndefined(xlsChartFormat::kLabelShowFlags, true);
            }
        }
    }
    return format;
}

void xlsPlot::setFormat(xlsChartFormat* format)
{
    format->values2Indexes();
    plotArea->setFormatValues(format, nullptr);
    if (format->hasLabelValues || format->isGroupUsed(xlsFormat::kNumberGroup)) {
        for (int i = 0; i < getSeriesCount(); ++i) {
            if (xlsSeries* series = findSeries(i)) {
                series->setBasicDataLabelFormat(format);
            }
        }
    }
    invalidateAll();
}

xlsYAxis* xlsPlot::createYAxis()
{
    auto axis = std::make_unique<xlsYAxis>(this);
    axis->init();
    axis->ratios[0] = 1;
    axis->ratios[1] = 1;
    return axis.release();
}

void xlsPlot::setYAxisCount(int count)
{
    count = std::max(count, 1);
    if (count < getYAxisCount()) {
        for (xlsSeries* series : orderedSeries) {
            if (series->yAxisIndex >= count) {
                series->yAxisIndex = 0;
            }
        }
        DeleteYAxes(count);
        chart->invalidateData();
    }
    while (getYAxisCount() < count) {
        std::unique_ptr<xlsYAxis> axis(createYAxis());
        yAxes.push_back(axis.get());
        axis.release();
    }
    invalidate();
}

xlsYAxis* xlsPlot::getYAxis(int index) const
{
    return index >= 0 && index < getYAxisCount() ? yAxes[static_cast<size_t>(index)] : nullptr;
}

int xlsPlot::getYAxisCount() const { return static_cast<int>(yAxes.size()); }

int xlsPlot::getYAxesRatioTotal() const
{
    int total = 0;
    for (int i = 0; i < getYAxisCount(); ++i) {
        if (i != 1) {
            total += yAxes[static_cast<size_t>(i)]->ratios[1];
        }
    }
    return total;
}

bool xlsPlot::doStack() const { return (stacked || percent) && chart->usesStacking(); }

bool xlsPlot::doVaryColors() const
{
    return chart->getChartType() == xlsChartType::kSurface || (varyColors && chart->usesVaryColors());
}

void xlsPlot::font2Default()
{
    xAxis->font2Default();
    for (xlsYAxis* axis : yAxes) {
        axis->font2Default();
    }
    for (xlsSeries* series : orderedSeries) {
        series->dataLabel->font2Default();
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            if (xlsDataPoint* point = series->findDataPoint(p)) {
                point->label->font2Default();
            }
        }
    }
}

xlsDataSource* xlsPlot::getDataSource() const { return chart != nullptr ? chart->getDataSource() : nullptr; }

double xlsPlot::getMaxAbsoluteSeriesYValueTotal() const
{
    double most = 0;
    for (const xlsSeries* series : orderedSeries) {
        most = std::max(most, std::fabs(series->getAbsoluteSeriesYValueTotal()));
    }
    return most;
}

void xlsPlot::init()
{
    upDownBarsVisible = false;
    stacked = false;
    percent = false;
    varyColors = false;
    categoryGapRatio = 100;
    barGapRatio = 0;
    startAngle = 0;
    doughnutPercent = 50;
    bubbleSizeKind = 0;
    bubbleSizeRatio = 100;
    showNegativeBubbles = false;
    radarShadow = false;
    view3D = xlsPlot3DView();
    is3D = false;
    barShape = 0;
    hasFillEffects = false;
    surfaceTopView = false;
    radarKind = 0;
    pieOfPie = xlsPieOfPie();
    surfaceWireframe = false;
    surfaceShading = true;
    alwaysAutoPlotArea = false;
    plotVisibleOnly = false;
    blanksAs = 0;
    radarAxisLabels = true;
    highestSeriesNumber = 0;
    for (xlsSeries* series : orderedSeries) {
        delete series;
    }
    orderedSeries.clear();
    xlsChartResize(this, 0);
    xAxis->init();
    DeleteYAxes(0);
    std::unique_ptr<xlsYAxis> axis(createYAxis());
    yAxes.push_back(axis.get());
    axis.release();
    plotArea->init(false);
    location->xlsLocationInit();
    labelLine->init();
    highLowLine->init();
    dropLine->init();
    seriesLine->init();
    upBars->setDefaultFormat(1);
    downBars->setDefaultFormat(0);
    hiddenSeriesCount = 0;
}

bool xlsPlot::isVertical() const { return chart->getChartType() != xlsChartType::kBar; }

xlsSeries* xlsPlot::findSeries(int index) const { return static_cast<xlsSeries*>(getObject(index)); }

xlsSeries* xlsPlot::getSeries(int index)
{
    if (index < 0) {
        return nullptr;
    }
    if (index >= getSize()) {
        setSeriesCount(index + 1);
    }
    return findSeries(index);
}

void xlsPlot::setSeriesCount(int count)
{
    const int old = getSize();
    if (count < old) {
        for (int i = count; i < old; ++i) {
            xlsSeries* series = findSeries(i);
            if (series != nullptr) {
                orderedSeries.erase(std::remove(orderedSeries.begin(), orderedSeries.end(), series),
                                    orderedSeries.end());
                delete series;
            }
        }
        xlsChartResize(this, count);
        return;
    }
    xlsChartResize(this, count);
    for (int i = old; i < getSize(); ++i) {
        if (xlsSeries* series = xlsChartPut(this, i, createSeries(i))) {
            orderedSeries.push_back(series);
        }
    }
}

bool xlsPlot::setSeries(xlsSeries* series, int index)
{
    if (series == nullptr || index < 0) {
        return false;
    }
    if (index >= getSize()) {
        xlsChartResize(this, index + 1);
    }
    if (index < getSize() && getObject(index) == nullptr) {
        setObject(index, series);
    } else if (xlsChartAppend(this, series) == nullptr) {
        return false;
    }
    highestSeriesNumber = std::max(highestSeriesNumber, series->fileSeriesNumber);
    return true;
}

void xlsPlot::deleteNullSeries()
{
    int to = 0;
    for (int from = 0; from < getSize(); ++from) {
        xlsSeries* series = findSeries(from);
        if (series != nullptr) {
            // Moved, not copied: no slot past the end keeps a series the plot still uses.
            setObject(from, nullptr);
            setObject(to, series);
            series->seriesNumber = to;
            ++to;
        }
    }
    xlsChartResize(this, to);
}

xlsSeries* xlsPlot::getOrderedSeries(int index) const
{
    return index >= 0 && index < getOrderedSeriesCount() ? orderedSeries[static_cast<size_t>(index)] : nullptr;
}

void xlsPlot::setOrderedSeries(xlsSeries* series, int index)
{
    if (series == nullptr || index < 0) {
        return;
    }
    if (index >= getOrderedSeriesCount()) {
        orderedSeries.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    if (orderedSeries[static_cast<size_t>(index)] == nullptr) {
        orderedSeries[static_cast<size_t>(index)] = series;
    } else {
        orderedSeries.push_back(series);
    }
}

void xlsPlot::setOrderedSeries(const std::vector<xlsSeries*>& order)
{
    if (order != orderedSeries) {
        orderedSeries = order;
        invalidateAll();
    }
}

namespace {
template <class T>
bool Store(T& field, T value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}
}  // namespace

void xlsPlot::setBarGapRatio(int16_t ratio)
{
    if (Store(barGapRatio, ratio)) {
        invalidate();
    }
}

void xlsPlot::setVaryColors(bool on)
{
    if (Store(varyColors, on)) {
        invalidateAll();
    }
}

void xlsPlot::setOpenCloseBarsVisible(bool on)
{
    if (Store(upDownBarsVisible, on)) {
        invalidate();
    }
}

void xlsPlot::fenniksetXGapRatio(int16_t ratio)
{
    if (Store(categoryGapRatio, ratio)) {
        invalidate();
    }
}

void xlsPlot::setDoughnutPercent(int16_t value)
{
    if (Store(doughnutPercent, value)) {
        invalidate();
    }
}

void xlsPlot::setStartAngle(int16_t angle)
{
    if (Store(startAngle, angle)) {
        invalidate();
    }
}

void xlsPlot::setBubbleSize(int16_t kind)
{
    if (Store(bubbleSizeKind, kind)) {
        invalidate();
    }
}

void xlsPlot::setBubbleSizeRatio(int16_t ratio)
{
    if (Store(bubbleSizeRatio, ratio)) {
        invalidate();
    }
}

void xlsPlot::setNegBubbles(bool on)
{
    showNegativeBubbles = on;
    invalidate();
}

void xlsPlot::setAlwaysAutoPlotArea(bool on)
{
    alwaysAutoPlotArea = on;
    invalidate();
}

void xlsPlot::setPlotVisOnly(bool on)
{
    plotVisibleOnly = on;
    invalidate();
}

void xlsPlot::setStacked(bool on)
{
    if (Store(stacked, on)) {
        chart->invalidateData();
        invalidate();
    }
}

void xlsPlot::setPercent(bool on)
{
    if (Store(percent, on)) {
        chart->invalidateData();
        invalidate();
    }
}

xlsRectangle* xlsPlot::getBounds() const { return new xlsRectangle(*location); }

void xlsPlot::setBounds(const xlsRectangle* rect)
{
    if (rect != nullptr) {
        location->setBounds(*rect);
    }
    invalidate();
}

bool xlsPlot::isDefaultBackDrop() const
{
    const xlsBrush* brush = plotArea->brush;
    const xlsPen* pen = plotArea->pen;
    if (chart->usesAxes()) {
        return brush->getPattern() == 1 && brush->getFillColor() == 22 && brush->getPatternColor() == 0 &&
               !brush->isAuto() && pen->getStyle() == xlsPen::kSolid && pen->getColor() == kChartLineColourIndex &&
               pen->getWeight() == 0 && !pen->isAuto();
    }
    return brush->getPattern() == 0 && brush->getFillColor() == 1 && brush->getPatternColor() == 0 &&
           !brush->isAuto() && pen->getStyle() == xlsPen::kNoLine && pen->getColor() == 0 && pen->getWeight() == 0 &&
           !pen->isAuto();
}

void xlsPlot::setDefaultBackDrop()
{
    if (chart->usesAxes()) {
        return;
    }
    plotArea->brush->set(0, 1, 0, false);
    plotArea->pen->set(xlsPen::kNoLine, 0, 0, false);
}

void xlsPlot::update4ChartType()
{
    xAxis->update4ChartType();
    for (xlsSeries* series : orderedSeries) {
        series->update4ChartType();
    }
}

// ---- filling the model from the data source ----

void xlsPlot::updateData()
{
    xlsDataSource* source = getDataSource();
    const int count = source != nullptr ? source->getSeriesCount() : 0;
    setSeriesCount(count);
    hiddenSeriesCount = 0;
    for (int i = getSize() - 1; i >= 0; --i) {
        xlsSeries* series = findSeries(i);
        if (series == nullptr) {
            continue;
        }
        series->updateData();
        if (series->allPointsHidden) {
            ++hiddenSeriesCount;
        }
    }
    UpdateAxes();
}

void xlsPlot::UpdateAxes()
{
    if (auto* categories = dynamic_cast<xlsCategoryScale*>(xAxis->getScale())) {
        if (categories->isDateAxis) {
            categories->updateData(getXLimit(true), getXLimit(false));
        } else {
            categories->updateData();
        }
    }
    if (!chart->usesAxes()) {
        return;
    }
    if (chart->usesXValues()) {
        if (auto* values = dynamic_cast<xlsValueScale*>(xAxis->getScale())) {
            values->updateData(getXLimit(true), getXLimit(false));
        }
    }
    if (zAxis != nullptr) {
        if (auto* depth = dynamic_cast<xlsCategoryScale*>(zAxis->getScale())) {
            depth->updateData2(this);
        }
    }
    const bool stack = doStack();
    for (int i = 0; i < getYAxisCount(); ++i) {
        xlsYAxis* axis = getYAxis(i);
        auto* values = dynamic_cast<xlsValueScale*>(axis->getScale());
        if (values == nullptr) {
            continue;
        }
        if (stack) {
            values->updateData(getCatLimitMax(i, true), getCatLimitMax(i, false));
        } else {
            values->updateData(getYLimit(i, true), getYLimit(i, false));
        }
        if (!stack && values->linkedFormat == nullptr && !(axis->formatLinked && axis->valueFormatIndex > 0)) {
            values->linkedFormat = FirstSeriesFormat(i);
        }
    }
}

const xlsValueFormat* xlsPlot::FirstSeriesFormat(int axis) const
{
    for (const xlsSeries* series : orderedSeries) {
        if (series->yAxisIndex != axis) {
            continue;
        }
        xlsDataSource* source = getDataSource();
        const int labelFormat = series->dataLabel->valueFormatIndex;
        if (labelFormat > 0 && source != nullptr && source->getValueFormat(labelFormat) != nullptr) {
            return source->getValueFormat(labelFormat);
        }
        const xlsDataPoint* first = series->findDataPoint(0);
        for (int slot = 0; first != nullptr && slot < first->getSize(); ++slot) {
            const xlsValue* value = first->getValue(slot);
            if (value != nullptr && !value->getFlag(xlsDataPoint::kDefaultValueFlag)) {
                return value->getValueFormat();
            }
        }
        return nullptr;
    }
    return nullptr;
}

namespace {
// The extreme of the values a visitor reports; 0 when it reports none.
class Extreme {
public:
    explicit Extreme(bool min) : m_min(min) {}
    void take(double v)
    {
        if (!m_any || (m_min ? v < m_value : v > m_value)) {
            m_value = v;
            m_any = true;
        }
    }
    double result() const { return m_any ? m_value : 0; }

private:
    bool m_min;
    bool m_any = false;
    double m_value = 0;
};
}  // namespace

double xlsPlot::getYLimit(int axis, bool min) const
{
    Extreme extreme(min);
    for (const xlsSeries* series : orderedSeries) {
        if (series->yAxisIndex != axis || series->allPointsHidden) {
            continue;
        }
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            const xlsDataPoint* point = series->findDataPoint(p);
            if (point == nullptr) {
                continue;
            }
            if (point->getSize() == 3) {
                const xlsValue* z = point->getValue(xlsDataPoint::kZSlot);
                if (z == nullptr || z->isEmpty() || point->hidden) {
                    continue;
                }
            }
            const xlsValue* y = point->getValue(xlsDataPoint::kYSlot);
            if (y != nullptr && y->isNumber()) {
                extreme.take(y->getNumber());
            }
        }
    }
    return extreme.result();
}

double xlsPlot::getXLimit(bool min) const
{
    Extreme extreme(min);
    for (const xlsSeries* series : orderedSeries) {
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            const xlsDataPoint* point = series->findDataPoint(p);
            const xlsValue* x =
                point != nullptr && point->getSize() > 1 ? point->getValue(xlsDataPoint::kXSlot) : nullptr;
            if (x != nullptr && x->isNumber()) {
                extreme.take(x->getNumber());
            }
        }
    }
    return extreme.result();
}

double xlsPlot::getCatLimit(int axis, int point, bool positive) const
{
    double sum = 0;
    for (const xlsSeries* series : orderedSeries) {
        if (series->yAxisIndex != axis) {
            continue;
        }
        const xlsDataPoint* at = series->findDataPoint(point);
        if (at == nullptr) {
            continue;
        }
        const double y = at->getYValue();
        if (positive ? y > 0 : y < 0) {
            sum += y;
        }
    }
    return sum;
}

double xlsPlot::getCatLimitMax(int axis, bool min) const
{
    double result = 0;
    const int count = chart->getMaxDataPointCount();
    for (int p = 0; p < count; ++p) {
        double pos = getCatLimit(axis, p, true);
        double neg = getCatLimit(axis, p, false);
        if (percent) {
            const double total = std::fabs(pos) + std::fabs(neg);
            if (total != 0) {
                pos = pos / total * 100;
                neg = neg / total * 100;
            }
        }
        if (p == 0) {
            result = min ? neg : pos;
        } else {
            result = min ? std::min(result, neg) : std::max(result, pos);
        }
    }
    return result;
}

void xlsPlot::repaint() { chart->firePlotChanged(xlsChartEventCode::kDrawPlot); }

namespace {
template <class Call>
void EachLabel(xlsPlot* plot, Call call)
{
    for (xlsSeries* series : plot->orderedSeries) {
        call(series->dataLabel);
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            if (xlsDataPoint* point = series->findDataPoint(p)) {
                call(point->label);
            }
        }
    }
}
}  // namespace

void xlsPlot::fixupFonts()
{
    xAxis->fixupFont();
    for (xlsYAxis* axis : yAxes) {
        axis->fixupFont();
    }
    EachLabel(this, [](xlsDataLabel* label) { label->fixupFont(); });
}

void xlsPlot::fixupValueFormats()
{
    xAxis->fixupValueFormat();
    for (xlsYAxis* axis : yAxes) {
        axis->fixupValueFormat();
    }
    EachLabel(this, [](xlsDataLabel* label) { label->fixupValueFormat(); });
}

void xlsPlot::setFontsAsUsed()
{
    chart->markFontAsUsed(xAxis->getFontIndex());
    for (xlsYAxis* axis : yAxes) {
        chart->markFontAsUsed(axis->getFontIndex());
    }
    EachLabel(this, [this](xlsDataLabel* label) { chart->markFontAsUsed(label->getFontIndex()); });
}

void xlsPlot::setValueFormatsAsUsed()
{
    chart->markValueFormatAsUsed(xAxis->valueFormatIndex);
    for (xlsYAxis* axis : yAxes) {
        chart->markValueFormatAsUsed(axis->valueFormatIndex);
    }
    EachLabel(this, [this](xlsDataLabel* label) { chart->markValueFormatAsUsed(label->valueFormatIndex); });
}

void xlsPlot::copy(const xlsPlot* source, xlsCopyInfo* info)
{
    if (source == nullptr || source == this) {
        return;
    }
    for (xlsSeries* series : orderedSeries) {
        delete series;
    }
    orderedSeries.clear();
    xlsChartResize(this, 0);
    for (int i = 0; i < source->getSize(); ++i) {
        const xlsSeries* from = source->findSeries(i);
        if (from == nullptr) {
            continue;
        }
        auto series = std::make_unique<xlsSeries>(this, from->seriesNumber);
        series->copy(from, info);
        // Owned here until the plot holds it: a slot the heap refuses frees it.
        if (setSeries(series.get(), i)) {
            series.release();
        }
    }
    for (const xlsSeries* from : source->orderedSeries) {
        for (int i = 0; i < getSize(); ++i) {
            xlsSeries* mine = findSeries(i);
            if (mine != nullptr && mine->seriesNumber == from->seriesNumber) {
                orderedSeries.push_back(mine);
                break;
            }
        }
    }
    CopyAxis(xAxis, source->xAxis);
    setYAxisCount(source->getYAxisCount());
    for (int i = 0; i < getYAxisCount(); ++i) {
        CopyAxis(getYAxis(i), source->getYAxis(i));
    }
    if (source->zAxis != nullptr) {
        if (zAxis == nullptr) {
            zAxis = new xlsZAxis(this);
            zAxis->init();
        }
        CopyAxis(zAxis, source->zAxis);
    } else {
        delete zAxis;
        zAxis = nullptr;
    }
    CopyArea(categorySideArea, source->categorySideArea);
    CopyArea(valueSideArea, source->valueSideArea);
    labelLine->pen->TqCopy(source->labelLine->pen);
    highLowLine->pen->TqCopy(source->highLowLine->pen);
    dropLine->pen->TqCopy(source->dropLine->pen);
    seriesLine->pen->TqCopy(source->seriesLine->pen);
    upBars->TqCopy(source->upBars);
    downBars->TqCopy(source->downBars);
    plotArea->TqCopy(source->plotArea);
    location->TqCopy(*source->location);
    CopyOptions(source);
}

void xlsPlot::CopyAxis(xlsAxis* to, const xlsAxis* from)
{
    // The axis's own copy belongs with the axis model; what the plot keeps is its look.
    to->pen->TqCopy(from->pen);
    to->formatLinked = from->formatLinked;
    to->valueFormatIndex = from->valueFormatIndex;
    to->fontIndex = from->fontIndex;
    to->fontColorIndex = from->fontColorIndex;
    to->labelPosition = from->labelPosition;
    to->majorGrid->pen->TqCopy(from->majorGrid->pen);
    to->minorGrid->pen->TqCopy(from->minorGrid->pen);
    for (auto [mine, theirs] : {std::pair{to->majorTick, from->majorTick}, std::pair{to->minorTick, from->minorTick}}) {
        mine->style = theirs->style;
        mine->length = theirs->length;
        mine->labelMode = theirs->labelMode;
    }
    to->tickFlags = from->tickFlags;
    to->labelRotation = from->labelRotation;
    to->autoRotation = from->autoRotation;
    to->labelOffset = from->labelOffset;
    std::copy(std::begin(from->fileFlags), std::end(from->fileFlags), std::begin(to->fileFlags));
    // A chart changed to another type and back (the undo of a type change) gets its scale's
    // kind and settings, and its title's angle and look, again.
    if (from->scale != nullptr) {
        to->setScaleType(static_cast<int16_t>(from->scale->getType()));
        to->scale->copySettings(*from->scale);
    }
    to->setTitle(from->titleText);
    if (to->title != nullptr && from->title != nullptr) {
        to->title->TqCopy(from->title);
    }
}

void xlsPlot::CopyArea(xlsBackDrop*& to, const xlsBackDrop* from)
{
    if (from == nullptr) {
        delete to;
        to = nullptr;
        return;
    }
    if (to == nullptr) {
        to = new xlsBackDrop();
    }
    to->TqCopy(from);
}

void xlsPlot::CopyOptions(const xlsPlot* source)
{
    upDownBarsVisible = source->upDownBarsVisible;
    stacked = source->stacked;
    percent = source->percent;
    varyColors = source->varyColors;
    categoryGapRatio = source->categoryGapRatio;
    barGapRatio = source->barGapRatio;
    startAngle = source->startAngle;
    doughnutPercent = source->doughnutPercent;
    bubbleSizeKind = source->bubbleSizeKind;
    bubbleSizeRatio = source->bubbleSizeRatio;
    showNegativeBubbles = source->showNegativeBubbles;
    radarShadow = source->radarShadow;
    view3D = source->view3D;
    is3D = source->is3D;
    barShape = source->barShape;
    hasFillEffects = source->hasFillEffects;
    surfaceTopView = source->surfaceTopView;
    radarKind = source->radarKind;
    pieOfPie = source->pieOfPie;
    surfaceWireframe = source->surfaceWireframe;
    surfaceShading = source->surfaceShading;
    alwaysAutoPlotArea = source->alwaysAutoPlotArea;
    plotVisibleOnly = source->plotVisibleOnly;
    blanksAs = source->blanksAs;
    radarAxisLabels = source->radarAxisLabels;
}
