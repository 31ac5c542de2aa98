#include "xls_chart_arrays.h"
#include "sheetchart/xls_series.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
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
    // A stop unwinding from a part's construction takes the parts made before it.
    try {
        format = new xlsBackDrop();
        marker = new xlsMarker(chart);
        dataLabel = new xlsDataLabel(chart, this);
    } catch (...) {
        delete marker;
        delete format;
        throw;
    }
    seriesType = chart != nullptr ? chart->getChartType() : 0;
}

xlsSeries::~xlsSeries()
{
    for (int i = 0; i < getSize(); ++i) {
        delete getObject(i);
    }
    xlsChartResize(this, 0);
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
        // Unwinds where an escape point stands; returns where none does.
        TqTerminate();
        return nullptr;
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
    xlsChartResize(this, 0);
    for (int i = 0; i < from->getSize(); ++i) {
        const xlsDataPoint* point = from->findDataPoint(i);
        if (point == nullptr) {
            add(nullptr);
            continue;
        }
        if (auto* mine = xlsChartAppend(this, new xlsDataPoint(this, point->index))) {
            mine->copy(point, info);
        }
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
        auto copyOf = std::make_unique<_LegendException>();
        copyOf->entry = entry->entry;
        copyOf->flags = entry->flags;
        if (entry->label != nullptr) {
            copyOf->label = new xlsDataLabel(getChart(), this);
            copyOf->label->TqCopy(entry->label);
        }
        legendExceptions.push_back(copyOf.get());
        copyOf.release();
    }
}

xlsDataPoint* xlsSeries::createDataPoint(int index)
{
    auto point = std::make_unique<xlsDataPoint>(this, index);
    point->init();
    return point.release();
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
        point = xlsChartPut(this, index, createDataPoint(index));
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
    xlsChartResize(this, count);
    for (int i = old; i < getSize(); ++i) {
        xlsChartPut(this, i, createDataPoint(i));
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
    ArrangeByCategory(count);
    allPointsHidden = true;
    for (int p = getDataPointCount() - 1; p >= 0; --p) {
        xlsDataPoint* point = getDataPoint(p);
        if (point == nullptr) {
            continue;
        }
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
    xlsChartResize(this, to);
}

void xlsSeries::ArrangeByCategory(int count)
{
    count = std::max(count, 0);
    // An earlier update may have taken hidden points out, moving later ones down: every
    // category gets its own point back (a new one where it went), in its own place.
    std::vector<std::unique_ptr<xlsDataPoint>> byCategory(static_cast<size_t>(count));
    for (int i = 0; i < getSize(); ++i) {
        std::unique_ptr<xlsDataPoint> point(findDataPoint(i));
        setObject(i, nullptr);
        if (point != nullptr && point->index >= 0 && point->index < count &&
            byCategory[static_cast<size_t>(point->index)] == nullptr) {
            byCategory[static_cast<size_t>(point->index)] = std::move(point);
        }
    }
    for (int p = 0; p < count; ++p) {
        if (byCategory[static_cast<size_t>(p)] == nullptr) {
            byCategory[static_cast<size_t>(p)].reset(createDataPoint(p));
        }
    }
    xlsChartResize(this, count);
    for (int p = 0; p < count; ++p) {
        xlsChartPut(this, p, byCategory[static_cast<size_t>(p)].release());
    }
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

namespace {
// The name range's texts as the data source joins them: one blank between two cells.
std::vector<BString> NamePieces(xlsDataSource* source, int series)
{
    std::vector<BString> pieces;
    BString text;
    if (source == nullptr) {
        return pieces;
    }
    // A name of one cell leaves the text empty.
    source->getSeriesName(series, text);
    if (text.isEmpty()) {
        return pieces;
    }
    BString piece;
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i) == BChar(' ')) {
            pieces.push_back(piece);
            piece = BString();
        } else {
            piece += text.at(i);
        }
    }
    pieces.push_back(piece);
    return pieces;
}

int FirstNonEmpty(const std::vector<BString>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].isEmpty()) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(pieces.size());
}
}  // namespace

int xlsSeries::getFirstData() const { return FirstNonEmpty(NamePieces(getDataSource(), seriesNumber)); }

BString xlsSeries::getFullName()
{
    xlsDataSource* source = getDataSource();
    std::vector<BString> pieces = NamePieces(source, seriesNumber);
    if (pieces.empty()) {
        return getName();
    }
    // Header cells merged over several series leave the later ones' upper cells empty:
    // those take the texts of the last series before them that has its own.
    const int empty = FirstNonEmpty(pieces);
    for (int s = seriesNumber - 1; empty > 0 && s >= 0; --s) {
        const std::vector<BString> earlier = NamePieces(source, s);
        if (!earlier.empty() && !earlier[0].isEmpty()) {
            for (int i = 0; i < empty && i < static_cast<int>(earlier.size()); ++i) {
                pieces[static_cast<size_t>(i)] = earlier[static_cast<size_t>(i)];
            }
            break;
        }
    }
    BString joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined += BChar(' ');
        }
        joined += pieces[i];
    }
    return joined;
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
