#include "sheetchart/xls_series.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_chart_locale.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"
#include "rt/try_frame.h"

_LegendException::~_LegendException() { delete label; }

xlsSeries::xlsSeries(xlsPlot* owner, int number) : plot(owner), seriesNumber(number), fileSeriesNumber(number)
{
    xlsChartChart* chart = owner != nullptr ? owner->getChart() : nullptr;
    format = new xlsBackDrop();
    marker = new xlsMarker(chart);
    dataLabel = new xlsDataLabel(chart, this);
    seriesType = chart != nullptr ? chart->getChartType() : 0;
}

xlsSeries::~xlsSeries()
{
    for (int i = 0; i < getSize(); ++i) {
        delete getObject(i);
    }
    setSize(0, true);
    DeleteLegendExceptions();
    delete dataLabel;
    delete marker;
    delete format;
}

void xlsSeries::DeleteLegendExceptions()
{
    for (_LegendException* entry : legendExceptions) {
        delete entry;
    }
    legendExceptions.clear();
}

xlsChartChart* xlsSeries::getChart() const
{
    if (plot == nullptr) {
        TqTerminate();
    }
    return plot->getChart();
}

xlsDataSource* xlsSeries::getDataSource() const { return getChart()->getDataSource(); }

void xlsSeries::init()
{
    explosion = 0;
    thinBars = false;
    yAxisIndex = 0;
    marker->init(seriesNumber);
    format->init(false);
    dataLabel->init();
    update4ChartType();
}

xlsObj* xlsSeries::clone(xlsCopyInfo* info) const
{
    auto* chartInfo = dynamic_cast<xlsChartCopyInfo*>(info);
    xlsPlot* target =
        chartInfo != nullptr && chartInfo->getChart() != nullptr ? chartInfo->getChart()->getPlot() : plot;
    return xlsCopied(new xlsSeries(target, seriesNumber), this, info);
}

void xlsSeries::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* from = dynamic_cast<const xlsSeries*>(source);
    if (from == nullptr || from == this) {
        return;
    }
    for (int i = 0; i < getSize(); ++i) {
        delete getObject(i);
    }
    setSize(0, true);
    for (int i = 0; i < from->getSize(); ++i) {
        const xlsDataPoint* point = from->findDataPoint(i);
        if (point == nullptr) {
            add(nullptr);
            continue;
        }
        auto* mine = new xlsDataPoint(this, point->index);
        mine->copy(point, info);
        add(mine);
    }
    dataLabel->TqCopy(from->dataLabel);
    format->TqCopy(from->format);
    marker->TqCopy(from->marker);
    yAxisIndex = from->yAxisIndex;
    smoothing = from->smoothing;
    seriesType = from->seriesType;
    barShape = from->barShape;
    seriesNumber = from->seriesNumber;
    fileSeriesNumber = from->fileSeriesNumber;
    explosion = from->explosion;
    thinBars = from->thinBars;
    name = from->name;
    ownName = from->ownName;
    allPointsHidden = from->allPointsHidden;
    DeleteLegendExceptions();
    for (const _LegendException* entry : from->legendExceptions) {
        auto* copyOf = new _LegendException();
        copyOf->entry = entry->entry;
        copyOf->flags = entry->flags;
        if (entry->label != nullptr) {
            copyOf->label = new xlsDataLabel(getChart(), this);
            copyOf->label->TqCopy(entry->label);
        }
        legendExceptions.push_back(copyOf);
    }
}

xlsDataPoint* xlsSeries::createDataPoint(int index)
{
    auto* point = new xlsDataPoint(this, index);
    point->init();
    return point;
}

xlsDataPoint* xlsSeries::findDataPoint(int index) const { return static_cast<xlsDataPoint*>(getObject(index)); }

xlsDataPoint* xlsSeries::getDataPoint(int index)
{
    if (index < 0) {
        return nullptr;
    }
    if (index >= getSize()) {
        setDataPointCount(index + 1);
    }
    xlsDataPoint* point = findDataPoint(index);
    if (point == nullptr) {
        point = createDataPoint(index);
        setObject(index, point);
    }
    return point;
}

void xlsSeries::setDataPointCount(int count)
{
    count = std::max(count, 0);
    const int old = getSize();
    for (int i = count; i < old; ++i) {
        delete getObject(i);
    }
    setSize(count, false);
    for (int i = old; i < count; ++i) {
        setObject(i, createDataPoint(i));
    }
}

void xlsSeries::setYAxisIndex(int index)
{
    if (index < 0 || index == yAxisIndex) {
        return;
    }
    if (plot->getYAxisCount() < index + 1) {
        plot->setYAxisCount(index + 1);
    }
    yAxisIndex = index;
    getChart()->invalidateData();
}

void xlsSeries::setExplosion(int value)
{
    explosion = static_cast<int16_t>(std::clamp(value, 0, xlsDataPoint::kMaxExplosion));
}

bool xlsSeries::checkSeriesType(int16_t type)
{
    switch (type) {
        case xlsChartType::kColumn:
        case xlsChartType::kLine:
        case xlsChartType::kArea:
        case xlsChartType::kStep:
        case xlsChartType::kScatter:
        case xlsChartType::kRadar: return true;
        default: return false;
    }
}

void xlsSeries::setSeriesType(int16_t type)
{
    if (getChart()->getChartType() != xlsChartType::kCombination || !checkSeriesType(type)) {
        return;
    }
    seriesType = type;
    invalidateAll();
}

int xlsSeries::getPlotOrder() const
{
    const auto& order = plot->orderedSeries;
    const auto at = std::find(order.begin(), order.end(), this);
    return at != order.end() ? static_cast<int>(at - order.begin()) : -1;
}

bool xlsSeries::checkPlotOrder(int order) const { return order >= 0 && order < plot->getOrderedSeriesCount(); }

void xlsSeries::setPlotOrder(int order)
{
    if (!checkPlotOrder(order) || order == getPlotOrder()) {
        return;
    }
    auto& list = plot->orderedSeries;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin() + order, this);
    invalidateAll();
}

bool xlsSeries::isSeriesTypeLine() const
{
    if (plot->is3D) {
        return false;
    }
    if (isTrendLine) {
        return true;
    }
    switch (seriesType) {
        case xlsChartType::kLine: return true;
        case xlsChartType::kScatter: return smoothing != 0 && format->pen->getStyle() != xlsPen::kNoLine;
        case xlsChartType::kRadar: return plot->radarKind != 4;
        default: return false;
    }
}

bool xlsSeries::usesValidValuesOnly() const { return plot->blanksAs == 0 || plot->blanksAs == 2; }

int xlsSeries::getValidDataPointCount() const
{
    if (!usesValidValuesOnly()) {
        return getDataPointCount();
    }
    int valid = 0;
    for (int p = 0; p < getDataPointCount(); ++p) {
        const xlsDataPoint* point = findDataPoint(p);
        if (point != nullptr && point->isValidValues()) {
            ++valid;
        }
    }
    return valid;
}

double xlsSeries::getAbsoluteSeriesYValueTotal() const
{
    double total = 0;
    for (int p = 0; p < getDataPointCount(); ++p) {
        if (const xlsDataPoint* point = findDataPoint(p)) {
            total += point->getAbsoluteYValue();
        }
    }
    return total;
}

double xlsSeries::getAbsoluteCategoryTotal(int point) const
{
    double total = 0;
    for (const xlsSeries* series : plot->orderedSeries) {
        if (series->yAxisIndex != yAxisIndex) {
            continue;
        }
        if (const xlsDataPoint* at = series->findDataPoint(point)) {
            total += at->getAbsoluteYValue();
        }
    }
    return total;
}

xlsChartFormat* xlsSeries::getFormat()
{
    auto* result = new xlsChartFormat(getChart());
    format->getFormatValues(result);
    marker->getFormatValues(result);
    dataLabel->getBasicFormat(result);
    return result;
}

void xlsSeries::setFormat(xlsChartFormat* chartFormat)
{
    chartFormat->values2Indexes();
    format->setFormatValues(chartFormat, nullptr);
    marker->setFormatValues(chartFormat);
    for (int p = 0; p < getDataPointCount(); ++p) {
        if (xlsDataPoint* point = findDataPoint(p)) {
            point->format->setFormatValues(chartFormat, nullptr);
            point->marker->setFormatValues(chartFormat);
        }
    }
    if (chartFormat->hasLabelValues || chartFormat->isGroupUsed(xlsFormat::kNumberGroup)) {
        setBasicDataLabelFormat(chartFormat);
    }
    invalidateAll();
}

void xlsSeries::setBasicDataLabelFormat(xlsChartFormat* chartFormat)
{
    dataLabel->setBasicFormat(chartFormat);
    for (int p = 0; p < getDataPointCount(); ++p) {
        if (xlsDataPoint* point = findDataPoint(p)) {
            point->label->setBasicFormat(chartFormat);
        }
    }
}

void xlsSeries::invalidate() { getChart()->fireSeriesChanged(xlsChartEventCode::kDrawSeries, this); }

void xlsSeries::invalidateAll() { getChart()->invalidate(); }

bool xlsSeries::isDefaultFormat() const
{
    return format->isAutoFormat() && explosion == 0 && !thinBars && marker->isDefaultFormat(seriesNumber) &&
           (dataLabel->showFlags == 0 || dataLabel->showFlags == 1);
}

bool xlsSeries::checkUndefined(int code) const
{
    if (code != xlsChartFormat::kLabelShowFlags && code != xlsChartFormat::kLabelPosition) {
        return false;
    }
    for (int p = 1; p < getDataPointCount(); ++p) {
        const xlsDataPoint* a = findDataPoint(p - 1);
        const xlsDataPoint* b = findDataPoint(p);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        const bool differ = code == xlsChartFormat::kLabelShowFlags ? a->label->showFlags != b->label->showFlags
                                                                    : a->label->position != b->label->position;
        if (differ) {
            return true;
        }
    }
    return false;
}

void xlsSeries::setText(bool own)
{
    if (own != ownName) {
        ownName = own;
        invalidate();
    }
}

void xlsSeries::update4ChartType()
{
    xlsChartChart* chart = getChart();
    if (chart->getChartType() != xlsChartType::kCombination || !checkSeriesType(seriesType)) {
        seriesType =
            chart->getChartType() == xlsChartType::kCombination ? xlsChartType::kColumn : chart->getChartType();
    }
    for (int p = 0; p < getDataPointCount(); ++p) {
        if (xlsDataPoint* point = findDataPoint(p)) {
            point->update4ChartType();
        }
    }
}

void xlsSeries::updateData()
{
    xlsDataSource* source = getDataSource();
    nameValue = source != nullptr ? source->getSeriesName(seriesNumber) : nullptr;
    if (isTrendLine) {
        return;
    }
    int count = source != nullptr ? source->getDataPointCount(seriesNumber) : 0;
    if (plot->isPieOfPie()) {
        ++count;
        xlsPieOfPie& split = plot->pieOfPie;
        if (split.autoSplit && split.splitType == 0 && split.splitPosition < 0) {
            split.splitPosition = static_cast<int16_t>((count - 2) / 3 + 1);
        }
    }
    setDataPointCount(count);
    allPointsHidden = true;
    for (int p = getDataPointCount() - 1; p >= 0; --p) {
        xlsDataPoint* point = getDataPoint(p);
        point->updateData();
        if (!point->hidden) {
            allPointsHidden = false;
        }
    }
    if (seriesType == xlsChartType::kBubble) {
        return;
    }
    // Hidden points leave the series; the later ones move down a place.
    int to = 0;
    for (int from = 0; from < getSize(); ++from) {
        auto* point = findDataPoint(from);
        if (point != nullptr && point->hidden) {
            delete point;
            continue;
        }
        setObject(to++, point);
    }
    setSize(to, true);
}

// ---- names ----

namespace {
BString Cat(std::initializer_list<BString> parts)
{
    BString joined;
    for (const BString& part : parts) {
        joined += part;
    }
    return joined;
}

BString DefaultSeriesWord()
{
    static const BChar kKorean[] = {BChar(0xACC4), BChar(0xC5F4)};
    return xlsChartLocale::isKorean() ? BString(kKorean, 2) : BString("series");
}

BString TrendPrefix(uint8_t kind, int order)
{
    switch (kind) {
        case xlsSeries::kPolynomial: return BString("Poly.(");
        case xlsSeries::kExponential: return BString("Expon.(");
        case xlsSeries::kLogarithmic: return BString("Log.(");
        case xlsSeries::kPower: return BString("Power(");
        case xlsSeries::kMovingAverage: return Cat({BString::number(order), BString(" per.Mov.Avg.(")});
        default:
            // A linear trend line carries no prefix: its name is its parent's, then ")".
            return BString();
    }
}
}  // namespace

xlsSeries* xlsSeries::getParent()
{
    if (parent == nullptr && parentIndex >= 0 && plot != nullptr && parentIndex != seriesNumber) {
        parent = plot->findSeries(parentIndex);
    }
    return parent;
}

void xlsSeries::name2Buffer(xlsFormatBuffer* buffer)
{
    if (name.isEmpty() || name == BString("#REF!")) {
        if (isTrendLine) {
            xlsSeries* of = getParent();
            name = Cat({TrendPrefix(trendKind, trendOrder),
                        of != nullptr && !of->isTrendLine ? of->getName() : BString(), BString(")")});
        } else if (nameValue != nullptr) {
            xlsFormatBuffer shown;
            nameValue->getFormattedText(&shown, nullptr);
            name = shown.toString();
        } else {
            name = Cat({DefaultSeriesWord(), BString::number(seriesNumber + 1)});
        }
    }
    buffer->clear();
    if (name.isEmpty()) {
        if (nameValue != nullptr) {
            nameValue->getFormattedText(buffer, nullptr);
        }
        return;
    }
    buffer->append(name);
}

BString xlsSeries::getName()
{
    xlsFormatBuffer* buffer = getChart()->getGlobalBuffer();
    name2Buffer(buffer);
    return buffer->toString();
}

int xlsSeries::getFirstData() const
{
    xlsDataSource* source = getDataSource();
    BString text;
    if (source == nullptr || source->getSeriesName(seriesNumber, text) == nullptr) {
        return 0;
    }
    // The name range's texts are joined with blanks: the first non-empty piece.
    int index = 0;
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i) != BChar(' ')) {
            return index;
        }
        ++index;
    }
    return index;
}

BString xlsSeries::getFullName()
{
    xlsDataSource* source = getDataSource();
    BString text;
    if (source == nullptr) {
        return getName();
    }
    source->getSeriesName(seriesNumber, text);
    if (text.isEmpty()) {
        return getName();
    }
    if (text.at(0) == BChar(' ')) {
        // Leading empty header cells take the names of the series before.
        for (int s = seriesNumber - 1; s >= 0; --s) {
            BString earlier;
            source->getSeriesName(s, earlier);
            if (!earlier.isEmpty() && earlier.at(0) != BChar(' ')) {
                int blanks = 0;
                while (static_cast<uint32_t>(blanks) < text.length() &&
                       text.at(static_cast<uint32_t>(blanks)) == BChar(' ')) {
                    ++blanks;
                }
                return Cat({earlier, text.mid(static_cast<uint32_t>(blanks) - 1)});
            }
        }
    }
    return text;
}

// ---- stacking ----

std::vector<const xlsSeries*> xlsSeries::SeriesBelow() const
{
    std::vector<const xlsSeries*> below;
    for (const xlsSeries* series : plot->orderedSeries) {
        if (series == this) {
            break;
        }
        if (series->yAxisIndex == yAxisIndex) {
            below.push_back(series);
        }
    }
    return below;
}

void xlsSeries::getPlotValues(int point, bool splitSigns, double out[2]) const
{
    const xlsDataPoint* at = findDataPoint(point);
    const double y = at != nullptr ? at->getYValue() : 0;
    const bool stacks = plot->doStack() || ((plot->stacked || plot->percent) &&
                                            (seriesType == xlsChartType::kColumn || seriesType == xlsChartType::kBar));
    if (!stacks) {
        const xlsYAxis* axis = plot->getYAxis(yAxisIndex);
        const auto* scale = axis != nullptr ? dynamic_cast<const xlsValueScale*>(axis->getScale()) : nullptr;
        out[0] = scale != nullptr ? scale->getIntersection() : 0;
        out[1] = y;
        return;
    }
    double base = 0;
    double top = y;
    const bool allSigns = !splitSigns || seriesType == xlsChartType::kArea;
    for (const xlsSeries* series : SeriesBelow()) {
        const xlsDataPoint* under = series->findDataPoint(point);
        const double v = under != nullptr ? under->getYValue() : 0;
        if (allSigns || (v < 0) == (y < 0)) {
            base += v;
            top += v;
        }
    }
    if (plot->percent) {
        const double total = getAbsoluteCategoryTotal(point);
        if (total != 0) {
            base = base / total * 100;
            top = top / total * 100;
        }
    }
    out[0] = base;
    out[1] = top;
}

// ---- trend lines ----

double xlsSeries::computeFunction(int kind, double x, const double* coefficients, double intercept)
{
    switch (kind) {
        case kExponential: return coefficients[0] * std::exp(intercept * x);
        case kLogarithmic: return intercept + coefficients[0] * std::log(x);
        case kPower: return coefficients[0] * std::pow(x, intercept);
        default: return 0;
    }
}

bool xlsSeries::getTrendFuncCoefficient(const std::vector<double>& /*ys*/, const std::vector<double>& /*xs*/,
                                        int /*kind*/, int /*order*/, double& /*intercept*/,
                                        std::vector<double>& /*coefficients*/) const
{
    return false;
}
