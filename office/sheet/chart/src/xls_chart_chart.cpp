#include "xls_chart_arrays.h"
#include "sheetchart/xls_chart_chart.h"

#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_chart_listener.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_value_format.h"

void xlsChartEvent::init(int value)
{
    using namespace xlsChartEventCode;
    code = value;
    drawPlot = (value & kDrawPlot) != 0;
    layoutPlot = (value & kLayoutPlot) != 0;
    drawLegend = (value & kDrawLegend) != 0;
    layoutLegend = (value & kLayoutLegend) != 0;
    drawSeries = (value & kDrawSeries) != 0;
    layoutSeries = (value & kLayoutSeries) != 0;
    drawPoint = (value & kDrawPoint) != 0;
    layoutPoint = (value & kLayoutPoint) != 0;
    drawTitle = (value & kDrawTitle) != 0;
    drawChart = (value & kDrawChart) != 0;
    layoutChart = (value & kLayoutChart) != 0;
    noDraw = value == kNoDraw;
}

xlsChartChart::xlsChartChart() = default;

xlsChartChart::~xlsChartChart()
{
    delete chartArea;
    delete title;
    delete legend;
    delete plot;
    if (defaultValues != nullptr) {
        for (int i = 0; i < defaultValues->getSize(); ++i) {
            delete defaultValues->getObject(i);
        }
        delete defaultValues;
    }
    delete globalValue;
    delete globalBuffer;
    delete copyInfo;
    delete event;
    delete listeners;
}

void xlsChartChart::CreateInit(xlsSheet* owner)
{
    sheet = owner;
    chartArea = new xlsLabel(this);
    title = new xlsTitle(this);
    legend = new xlsLegend(this);
    plot = new xlsPlot(this);
    defaultValues = new xlsBaseArray();
    globalValue = new xlsCell(owner);
    globalBuffer = new xlsFormatBuffer();
    copyInfo = new xlsChartCopyInfo(this);
    listeners = new std::vector<xlsChartListener*>();
    event = new xlsChartEvent(this);
}

xlsGroup* xlsChartChart::getGroup() const { return dataSource != nullptr ? dataSource->getGroup() : nullptr; }

xlsPalette* xlsChartChart::getPalette() const { return dataSource != nullptr ? dataSource->getPalette() : nullptr; }

xlsChartFormat* xlsChartChart::getFormat() { return chartArea->getFormat(); }

void xlsChartChart::setFormat(xlsChartFormat* format)
{
    chartArea->setFormat(format);
    if (format->isGroupUsed(xlsFormat::kFontGroup)) {
        legend->font2Default();
        title->font2Default();
        plot->font2Default();
    }
    invalidate();
}

void xlsChartChart::init()
{
    dataInvalid = true;
    chartType = xlsChartType::kColumn;
    insertKind = 0;
    plot->init();
    legend->init();
    title->init();
    chartArea->init(true);
    chartArea->pen->set(xlsPen::kSolid, kChartLineColourIndex, 20, false);
    chartArea->brush->setPattern(1);
    invalidate();
}

void xlsChartChart::setDefaults()
{
    chartArea->init(false);
    // The border stays automatic, only wider.
    xlsPen* border = chartArea->pen;
    border->set(border->getStyle(), border->getColor(), 20, border->isAuto());
    plot->setDefaultBackDrop();
    xlsYAxis* valueAxis = plot->getYAxis(0);
    if (valueAxis != nullptr) {
        valueAxis->majorGrid->pen->set(xlsPen::kSolid, kChartLineColourIndex, 0, true);
        valueAxis->majorTick->style = 2;
    }
    if (plot->getXAxis() != nullptr) {
        plot->getXAxis()->majorTick->style = 2;
    }
    legend->setVisible(true);
}

void xlsChartChart::setChartType(int16_t type)
{
    if (type == chartType) {
        return;
    }
    chartType = type;
    plot->update4ChartType();
    dataInvalid = true;
    invalidate();
}

void xlsChartChart::setDataSource(xlsDataSource* source)
{
    if (source == dataSource) {
        return;
    }
    dataSource = source;
    dataInvalid = true;
    invalidate();
}

bool xlsChartChart::isAutoLayout() const
{
    return plot->location->isAuto() && title->location.isAuto() && legend->location.isAuto();
}

void xlsChartChart::setAutoLayout(bool on)
{
    if (on == isAutoLayout()) {
        return;
    }
    plot->location->setAuto(on);
    title->location.setAuto(on);
    legend->location.setAuto(on);
    invalidate();
}

int xlsChartChart::getMaxDataPointCount() const
{
    if (dataSource == nullptr) {
        return 0;
    }
    int most = 0;
    const int count = dataSource->getSeriesCount();
    for (int s = 0; s < count; ++s) {
        most = std::max(most, dataSource->getDataPointCount(s));
    }
    return most;
}

bool xlsChartChart::isDataSourceValid() const
{
    const int series = dataSource != nullptr ? dataSource->getSeriesCount() : 0;
    const int points = getMaxDataPointCount();
    return series >= 1 && series <= kMaxSeries && points >= 1 && points <= kMaxDataPoints;
}

bool xlsChartChart::validateData()
{
    if (dataSource != nullptr) {
        dataSource->validateData();
    }
    if (dataInvalid) {
        plot->updateData();
        dataInvalid = false;
        dataValid = isDataSourceValid();
    }
    return dataValid;
}

xlsValue* xlsChartChart::getDefaultValue(int index)
{
    if (index < 0) {
        return nullptr;
    }
    // Points keep the default values they were handed: growing appends, never remakes.
    AppendDefaultValues(index + 1);
    return static_cast<xlsValue*>(defaultValues->getObject(index));
}

void xlsChartChart::setDefaultValueCount(int count)
{
    count = std::max(count, 0);
    if (count == defaultValues->getSize()) {
        return;
    }
    if (count > defaultValues->getSize()) {
        AppendDefaultValues(count);
        return;
    }
    for (int i = 0; i < defaultValues->getSize(); ++i) {
        delete defaultValues->getObject(i);
    }
    xlsChartResize(defaultValues, 0);
    AppendDefaultValues(count);
}

void xlsChartChart::AppendDefaultValues(int count)
{
    for (int k = defaultValues->getSize(); k < count; ++k) {
        auto* value = xlsChartAppend(defaultValues, new xlsValue());
        if (value == nullptr) {
            return;
        }
        value->setValue(k + 1);
        value->setFlag(xlsDataPoint::kDefaultValueFlag, true);
    }
}

xlsFormatBuffer* xlsChartChart::getGlobalBuffer()
{
    globalBuffer->clear();
    return globalBuffer;
}

xlsArray* xlsChartChart::getValueFormats(int type) const
{
    auto* formats = new xlsBaseArray();
    if (dataSource == nullptr) {
        return formats;
    }
    const int count = dataSource->getValueFormatCount();
    for (int i = 0; i < count; ++i) {
        const xlsValueFormat* format = dataSource->getValueFormat(i);
        if (format == nullptr || format->isHidden() || (type != 0 && format->getType() != type)) {
            continue;
        }
        if (auto* text = xlsChartAppend(formats, new xlsCharBuffer())) {
            format->unparse(nullptr, 256, text);
        }
    }
    return formats;
}

int xlsChartChart::copyValueFormatIndex(int index) const
{
    return dataSource != nullptr ? dataSource->getValueFormatCopyIndex(index) : index;
}

int xlsChartChart::copyFontIndex(int index) const
{
    if (index == -1 || dataSource == nullptr) {
        return index;
    }
    return dataSource->getFontCopyIndex(index);
}

void xlsChartChart::fixupFonts()
{
    chartArea->fixupFont();
    title->fixupFont();
    legend->fixupFont();
    plot->fixupFonts();
}

void xlsChartChart::fixupValueFormats() { plot->fixupValueFormats(); }

void xlsChartChart::setValueFormatsAsUsed() { plot->setValueFormatsAsUsed(); }

void xlsChartChart::markFontAsUsed(int index) const
{
    xlsFont* font = dataSource != nullptr && index >= 0 ? dataSource->getFont(index) : nullptr;
    if (font != nullptr) {
        font->setUsed();
    }
}

void xlsChartChart::markValueFormatAsUsed(int index) const
{
    xlsValueFormat* format = dataSource != nullptr && index >= 0 ? dataSource->getValueFormat(index) : nullptr;
    if (format != nullptr) {
        format->setUsed();
    }
}

void xlsChartChart::setFontsAsUsed()
{
    markFontAsUsed(chartArea->getFontIndex());
    markFontAsUsed(title->getFontIndex());
    markFontAsUsed(legend->getFontIndex());
    plot->setFontsAsUsed();
}

void xlsChartChart::copy(const xlsChartChart* source)
{
    if (source == nullptr || source == this) {
        return;
    }
    xlsBaseArray::copy(source, copyInfo);
    plot->copy(source->plot, copyInfo);
    chartArea->TqCopy(source->chartArea);
    title->TqCopy(source->title);
    legend->TqCopy(source->legend);
    dataInvalid = true;
    chartType = source->chartType;
    x = source->x;
    y = source->y;
    width = source->width;
    height = source->height;
    refWidth = source->refWidth;
    refHeight = source->refHeight;
    style = source->style;
    chartKind = source->chartKind;
    insertKind = source->insertKind;
    invalidate();
}

// ---- what the chart type implies ----

bool xlsChartChart::usesAxes() const { return usesAxes(chartType); }

bool xlsChartChart::usesXValues() const
{
    return chartType == xlsChartType::kScatter || chartType == xlsChartType::kBubble;
}

bool xlsChartChart::usesZValues() const { return chartType == xlsChartType::kBubble; }

bool xlsChartChart::usesStacking() const
{
    return chartType >= xlsChartType::kColumn && chartType <= xlsChartType::kBar;
}

namespace {
// Whether any series of a combination chart has one of the types.
template <class Test>
bool AnySeries(const xlsPlot* plot, Test test)
{
    for (int i = 0; i < plot->getSeriesCount(); ++i) {
        const xlsSeries* series = plot->findSeries(i);
        if (series != nullptr && test(series->seriesType)) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool xlsChartChart::usesBarOptions() const
{
    const auto barLike = [](int16_t t) {
        return t == xlsChartType::kColumn || t == xlsChartType::kLine || t == xlsChartType::kBar;
    };
    if (chartType == xlsChartType::kCombination) {
        return AnySeries(plot, barLike);
    }
    return barLike(chartType);
}

bool xlsChartChart::usesStockOptions() const
{
    if (chartType == xlsChartType::kCombination) {
        return AnySeries(plot, [](int16_t t) { return t == xlsChartType::kLine; });
    }
    return chartType == xlsChartType::kLine;
}

bool xlsChartChart::usesCrossBetween() const
{
    return (chartType == xlsChartType::kLine || chartType == xlsChartType::kArea) && !plot->upDownBarsVisible;
}

bool xlsChartChart::usesVaryColors() const { return !usesAxes() || plot->getSeriesCount() == 1; }

// ---- listeners ----

void xlsChartChart::addChartListener(xlsChartListener* listener) { listeners->push_back(listener); }

void xlsChartChart::removeChartListener(xlsChartListener* listener)
{
    auto at = std::find(listeners->begin(), listeners->end(), listener);
    if (at != listeners->end()) {
        listeners->erase(at);
    }
}

bool xlsChartChart::hasListeners() const
{
    // Change events reach no listener: the chart object marks its workbook through
    // fireModified alone, and views redraw through their own painting.
    return false;
}

void xlsChartChart::fireModified()
{
    if (listeners == nullptr) {
        return;
    }
    for (auto it = listeners->rbegin(); it != listeners->rend(); ++it) {
        (*it)->modified();
    }
}

template <class Call>
int xlsChartChart::Notify(int code, Call call)
{
    if (!hasListeners()) {
        return 0;
    }
    event->init(code);
    for (auto it = listeners->rbegin(); it != listeners->rend(); ++it) {
        call(*it);
    }
    fireModified();
    return 0;
}

int xlsChartChart::fireChartChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->chartChanged(event); });
}

int xlsChartChart::fireAxisChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->axisChanged(event); });
}

int xlsChartChart::fireDataChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->dataChanged(event); });
}

int xlsChartChart::fireLegendChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->legendChanged(event); });
}

int xlsChartChart::firePlotChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->plotChanged(event); });
}

int xlsChartChart::fireSeriesChanged(int code, xlsSeries* series)
{
    return Notify(code, [this, series](xlsChartListener* l) { l->seriesChanged(event, series); });
}

int xlsChartChart::firePointChanged(int code, xlsSeries* series, xlsDataPoint* point)
{
    return Notify(code, [this, series, point](xlsChartListener* l) { l->pointChanged(event, series, point); });
}

int xlsChartChart::fireTitleChanged(int code)
{
    return Notify(code, [this](xlsChartListener* l) { l->titleChanged(event); });
}

void xlsChartChart::invalidate() { fireChartChanged(xlsChartEventCode::kWholeChart); }

// The legend's placement belongs with the chart model: every reader sets it through here.
void xlsLegend::setPlacement(int16_t placement)
{
    if (placement < xlsLegendPosition::kBottom || placement > xlsLegendPosition::kLeft) {
        placement = xlsLegendPosition::kRight;
    }
    if (placement != position) {
        position = placement;
        invalidate();
    }
}
