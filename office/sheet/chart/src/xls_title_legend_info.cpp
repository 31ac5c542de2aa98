// The chart title and the legend as the painter places them. A title is its text broken into
// most of the chart's width and whole lines of a share of its height; the legend hands its
// measured entries to the legend layout and draws each where the layout put it.
#include "sheetchart/xls_title_legend_info.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"

namespace {

// The share of the chart's width a title's lines may take, and of its height in whole lines.
constexpr int kTitleWidthPercent = 80;
constexpr int kTitleHeightPercent = 40;

// A series' own legend entry settings: its first legend exception.
_LegendException* FirstException(const xlsSeries* series)
{
    const std::vector<_LegendException*>& exceptions = series->legendExceptions;
    return exceptions.empty() ? nullptr : exceptions.front();
}

bool ShowsHighLowLines(const xlsPlot* plot)
{
    const xlsHighLowLine* line = plot->highLowLine;
    return line != nullptr && line->pen != nullptr && line->pen->getStyle() != xlsPen::kNoLine;
}

// A line series whose line shows takes a key of line, wider than a box.
bool ShowsLineKey(const xlsSeries* series)
{
    if (series->seriesType != xlsChartType::kLine && series->seriesType != xlsChartType::kScatter) {
        return false;
    }
    const xlsPen* pen = series->getBackDrop()->getPen();
    return pen->isAuto() || pen->getStyle() != xlsPen::kNoLine;
}

}  // namespace

// ---- title ----

xlsLocation* xlsTitleInfo::getLocation() const { return title != nullptr ? title->getLocation() : nullptr; }

xlsObj* xlsTitleInfo::getSelectedItem() const { return title; }

void xlsTitleInfo::layout(xlsWindowDC* dc) { layoutTitleText(dc); }

void xlsTitleInfo::layoutTitleText(xlsWindowDC* dc)
{
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    painter->size2Text(dc, this, text, title->getFontIndex(), kTitleWidthPercent);
    const xlsTextLayout* layout = painter->getTextLayout(dc, title->getFontIndex());
    const int32_t lineHeight = layout != nullptr ? std::max(layout->getLineHeight(), int32_t{1}) : 1;
    const int32_t tallest = lineHeight * (painter->m_height * kTitleHeightPercent / 100 / lineHeight);
    m_height = std::min(m_height, tallest);
    m_x = painter->m_x + (painter->m_width - m_width) / 2;
    m_y = painter->m_y + painter->getMarginY();
}

int xlsTitleInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    const int hit = xlsLocationInfo::draw(dc, selection, title);
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    // Centred across the chart: the device's glyphs may come out wider than the measure.
    xlsRectangle across(painter->m_x, m_y, painter->m_width, m_height);
    painter->drawText(dc, text, title, &across, xlsWindowDC::kWrap, 0);
    return hit;
}

// ---- axis title ----

xlsAxisTitleInfo::xlsAxisTitleInfo(xlsChartPainter* painter, xlsAxisInfo* axisInfo)
    : xlsTitleInfo(painter, axisInfo != nullptr && axisInfo->axis != nullptr ? axisInfo->axis->title : nullptr),
      axisInfo(axisInfo),
      textRect(-1, -1, -1, -1)
{}

void xlsAxisTitleInfo::layout(xlsWindowDC* /*dc*/)
{
    // The axes layout took the title's room beside the labels; the title takes that place.
    const xlsRectangle& room = axisInfo->titleRect;
    setBounds(room.m_x, room.m_y, room.m_width, room.m_height);
    textRect.setBounds(room.m_x, room.m_y, room.m_width, room.m_height);
}

BString xlsAxisTitleInfo::fittedText(xlsWindowDC* dc) const
{
    const xlsAxis* axis = axisInfo->axis;
    xlsTextLayout* layout = painter->getTextLayout(dc, title != nullptr ? title->getFontIndex() : 0);
    const int32_t length = axisInfo->vertical ? textRect.m_height : textRect.m_width;
    return xlsAxisTitle::fitLine(layout, axis->getTitle(), length);
}

int xlsAxisTitleInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (title == nullptr || !axisInfo->axis->isTitleVisible() || textRect.isEmpty()) {
        return 0;
    }
    const int hit = xlsLocationInfo::draw(dc, selection, title);
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    text->clear();
    text->append(fittedText(dc));
    painter->drawText(dc, text, title, &textRect, 0, 0);
    return hit;
}

// ---- legend ----

xlsLocation* xlsLegendInfo::getLocation() const { return legend != nullptr ? legend->getLocation() : nullptr; }

xlsObj* xlsLegendInfo::getSelectedItem() const { return legend; }

void xlsLegendInfo::layout(xlsWindowDC* dc)
{
    measureEntries(dc);
    dirty = false;
}

void xlsLegendInfo::measureEntries(xlsWindowDC* dc)
{
    xlsTextLayout* layout = painter->getTextLayout(dc, legend->getFontIndex());
    const std::vector<xlsSeries*> entries = OrderedEntries();
    entryCount = static_cast<int>(entries.size());
    lineHeight = layout != nullptr ? layout->getLineHeight() : 0;
    ascent = layout != nullptr ? layout->getAscent() : 0;
    std::vector<BString> texts;
    for (xlsSeries* series : entries) {
        texts.push_back(series->getFullName());
    }
    grid.setEntries(layout, std::move(texts));
    std::vector<xlsLegendItemInfo>& items = grid.getItems();
    for (size_t i = 0; i < entries.size(); ++i) {
        items[i].init(entries[i]);
        const _LegendException* exception = FirstException(entries[i]);
        items[i].fontIndex =
            exception != nullptr && exception->label != nullptr ? exception->label->getFontIndex() : -1;
    }
    if (entryCount == 0) {
        setSize(0, 0);
        return;
    }
    xlsLegendLayout::Metrics metrics;
    metrics.ascent = ascent;
    metrics.lineHeight = lineHeight;
    metrics.symbol = xlsLegendLayout::symbolSize(painter->getZoom(), painter->getDpiX());
    const bool lineKeys =
        !ShowsHighLowLines(painter->getPlot()) && std::any_of(entries.begin(), entries.end(), ShowsLineKey);
    metrics.header = xlsLegendLayout::headerLength(metrics.symbol, lineKeys);
    metrics.maxWidth = grid.getMaxWidth();
    widestEntry = metrics.maxWidth;
    headerWidth = metrics.header;
    xlsLegendLayout::Frame frame;
    frame.chart = xlsRectangle(painter->m_x, painter->m_y, painter->m_width, painter->m_height);
    const xlsPlotInfo* plotRect = painter->getPlotInfo();
    if (plotRect != nullptr) {
        frame.plot = xlsRectangle(plotRect->m_x, plotRect->m_y, plotRect->m_width, plotRect->m_height);
    }
    frame.marginY = painter->getMarginY();
    frame.position = legend->getPlacement();
    frame.vertical = legend->vertical;
    const xlsLocation* location = getLocation();
    frame.storedBounds = location != nullptr && location->hasBounds();
    // The painter asks for an automatic size by handing over an empty rectangle.
    if (m_width == 0 && m_height == 0) {
        grid.autoLayout(frame, metrics, *this);
    } else {
        grid.manualLayout(frame, metrics, *this);
    }
}

_LegendException* xlsLegendInfo::getException(int series) const
{
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr || series < 0 || series >= plot->getOrderedSeriesCount()) {
        return nullptr;
    }
    return FirstException(plot->getOrderedSeries(series));
}

bool xlsLegendInfo::isEntryAvailable(int series) const
{
    constexpr uint16_t kDeleted = 1;
    const _LegendException* exception = getException(series);
    return exception == nullptr || (exception->flags & kDeleted) == 0;
}

int xlsLegendInfo::getEntryCount() const { return static_cast<int>(OrderedEntries().size()); }

std::vector<xlsSeries*> xlsLegendInfo::OrderedEntries() const
{
    std::vector<xlsSeries*> entries;
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr) {
        return entries;
    }
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
        if (isEntryAvailable(i)) {
            entries.push_back(plot->getOrderedSeries(i));
        }
    }
    const bool side = xlsLegendLayout::isSide(legend->getPlacement());
    if (plot->isVertical() ? plot->stacked && side : !plot->stacked) {
        std::reverse(entries.begin(), entries.end());
    }
    return entries;
}

void xlsLegendInfo::moveItems() { grid.translateItems(*this); }

int xlsLegendInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    const int hit = xlsLocationInfo::draw(dc, selection, legend);
    xlsPlot* plot = painter->getPlot();
    if (dc == nullptr || plot == nullptr) {
        return hit;
    }
    for (const xlsLegendItemInfo& item : grid.getItems()) {
        // An entry the legend had no room for, or one outside it, is not drawn.
        xlsSeries* series = item.series;
        if (series == nullptr || !item.placed || item.textRect.m_x > right() || item.textRect.m_y > bottom()) {
            continue;
        }
        painter->selectBrush(dc, series);
        dc->getLineStyle().set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, true);
        const xlsRectangle& key = item.symbolRect;
        dc->rectangle(key.m_x, key.m_y, key.m_width, key.m_height);
        xlsFormatBuffer* text = painter->getGlobalBuffer();
        text->init(series->getFullName());
        const int32_t lines = std::max(item.lines, 1);
        xlsRectangle line(item.textRect.m_x, item.textRect.m_y, std::max(right() - item.textRect.m_x, 0),
                          lines * lineHeight);
        painter->drawText(dc, text, legend, &line, xlsWindowDC::kAlignLeft | xlsWindowDC::kWrap, 0);
    }
    return hit;
}
