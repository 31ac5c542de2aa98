// The chart title and the legend as the painter places them. A title is its text broken into
// most of the chart's width and whole lines of a share of its height; the legend hands its
// measured entries to the legend layout and draws each where the layout put it.
#include "sheetchart/xls_title_legend_info.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ebase/tq_units.h"

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_surface_plot_info.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value.h"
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

// A point's own legend entry settings: its series' exception for the point.
_LegendException* PointException(const xlsSeries* series, int point)
{
    for (_LegendException* exception : series->legendExceptions) {
        if (exception->entry == point) {
            return exception;
        }
    }
    return nullptr;
}

bool ShowsHighLowLines(const xlsPlot* plot)
{
    const xlsHighLowLine* line = plot != nullptr ? plot->highLowLine : nullptr;
    return line != nullptr && line->pen != nullptr && line->pen->getStyle() != xlsPen::kNoLine;
}

// Line, scatter and radar series (a filled radar's are boxes) are keyed by a stretch of their
// line and their marker.
bool IsLineKeyed(const xlsSeries* series, const xlsPlot* plot)
{
    if (series->seriesType == xlsChartType::kRadar) {
        return plot == nullptr || plot->radarKind != 4;
    }
    return series->seriesType == xlsChartType::kLine || series->seriesType == xlsChartType::kScatter;
}

// Without an outline of its own a key's border takes its fill's colour.
void KeyBorderInFill(xlsWindowDC* dc)
{
    xlsPen& border = dc->getLineStyle();
    if (border.getStyle() == xlsPen::kNoLine) {
        border.set(xlsPen::kSolid, dc->getFillStyle().getFillColor(), 0, false);
        dc->updatePenBrush();
    }
}

// A line-keyed series whose line shows takes a key of line, wider than a box.
bool ShowsLineKey(const xlsSeries* series, const xlsPlot* plot)
{
    if (!IsLineKeyed(series, plot)) {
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

namespace {

// A turn the rotated-box rule reshapes the title by: the remainder on division by 91, not 0,
// and not the stacked letters of 255.
int TitleTurn(const xlsTitle* title)
{
    const int angle = title->turnedAngle();
    return angle == 255 ? 0 : angle % 91;
}

}  // namespace

void xlsTitleInfo::layoutTitleText(xlsWindowDC* dc)
{
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    turn = TitleTurn(title);
    const xlsTextLayout* layout = painter->getTextLayout(dc, title->getFontIndex());
    const int32_t lineHeight = layout != nullptr ? std::max(layout->getLineHeight(), int32_t{1}) : 1;
    const int32_t tallest = lineHeight * (painter->m_height * kTitleHeightPercent / 100 / lineHeight);
    if (turn == 0) {
        painter->size2Text(dc, this, text, title->getFontIndex(), kTitleWidthPercent);
        m_height = std::min(m_height, tallest);
        m_x = painter->m_x + (painter->m_width - m_width) / 2;
        m_y = painter->m_y + painter->getMarginY();
        halfTurnedWidth = m_width / 2;
        halfTurnedHeight = m_height / 2;
        return;
    }
    // Turned: the limits reshaped for the turn, the text broken into them, and the turned
    // box's top where an upright title's would be.
    int along = static_cast<int>(int64_t{painter->m_width} * kTitleWidthPercent / 100);
    int across = tallest;
    xlsAxisTitle::rotatedBox(turn, along, across);
    // Broken in a plain rectangle: this one's edges are the turned box's.
    xlsRectangle broken(0, 0, std::max(along, 1), 0);
    xlsTextLayout* breaker = painter->getTextLayout(dc, title->getFontIndex());
    if (breaker != nullptr) {
        breaker->layoutText(*text, broken, xlsChartPainter::kSizeTextFlags);
    }
    m_width = broken.m_width;
    m_height = std::min(broken.m_height, std::max(across, lineHeight));
    xlsAxisTitle::turnedHalves(turn, m_width, m_height, halfTurnedWidth, halfTurnedHeight);
    m_x = painter->m_x + painter->m_width / 2 - m_width / 2;
    m_y = painter->m_y + painter->getMarginY() + halfTurnedHeight - m_height / 2;
}

int32_t xlsTitleInfo::left() const { return turn == 0 ? m_x : m_x + m_width / 2 - halfTurnedWidth; }

int32_t xlsTitleInfo::top() const { return turn == 0 ? m_y : m_y + m_height / 2 - halfTurnedHeight; }

int32_t xlsTitleInfo::right() const
{
    return turn == 0 ? xlsLocationInfo::right() : m_x + m_width / 2 + halfTurnedWidth;
}

int32_t xlsTitleInfo::bottom() const
{
    return turn == 0 ? xlsLocationInfo::bottom() : m_y + m_height / 2 + halfTurnedHeight;
}

void xlsTitleInfo::drawTitleText(xlsWindowDC* dc, xlsFormatBuffer* text, xlsRectangle& box)
{
    painter->drawText(dc, text, title, &box, turn == 0 ? xlsWindowDC::kWrap : 0, turn);
}

int xlsTitleInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    // The frame goes round what the text covers: the turned box of a turned title.
    const int hit = xlsLocationInfo::draw(dc, selection, title, left(), top(), right() - left(), bottom() - top());
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    if (turn != 0) {
        drawTitleText(dc, text, *this);
        return hit;
    }
    // Centred across the chart: the device's glyphs may come out wider than the measure.
    xlsRectangle across(painter->m_x, m_y, painter->m_width, m_height);
    drawTitleText(dc, text, across);
    return hit;
}

// ---- axis title ----

xlsAxisTitleInfo::xlsAxisTitleInfo(xlsChartPainter* painter, xlsAxisInfo* axisInfo)
    : xlsTitleInfo(painter, axisInfo != nullptr && axisInfo->axis != nullptr ? axisInfo->axis->title : nullptr),
      axisInfo(axisInfo),
      textRect(-1, -1, -1, -1)
{}

void xlsAxisTitleInfo::layout(xlsWindowDC* dc)
{
    // The axes layout took the title's room beside the labels; the title takes that place.
    const xlsRectangle& room = axisInfo->titleRect;
    setBounds(room.m_x, room.m_y, room.m_width, room.m_height);
    textRect.setBounds(room.m_x, room.m_y, room.m_width, room.m_height);
    const auto* axisTitle = dynamic_cast<const xlsAxisTitle*>(title);
    textTurn = axisTitle != nullptr ? axisTitle->drawnAngle() : 0;
    if (textTurn == 0 || textTurn == 255 || room.isEmpty()) {
        textTurn = 0;
        return;
    }
    // Turned: the text's upright box about the room's centre, drawn turned into the room.
    xlsTextLayout* layout = painter->getTextLayout(dc, title->getFontIndex());
    if (layout == nullptr) {
        return;
    }
    const int32_t width = layout->getTextWidth(fittedText(dc));
    const int32_t height = layout->getLineHeight();
    textRect.setBounds(room.midX() - width / 2, room.m_y + room.m_height / 2 - height / 2, width, height);
}

BString xlsAxisTitleInfo::fittedText(xlsWindowDC* dc) const
{
    const xlsAxis* axis = axisInfo->axis;
    xlsTextLayout* layout = painter->getTextLayout(dc, title != nullptr ? title->getFontIndex() : 0);
    const xlsRectangle& room = axisInfo->titleRect;
    const int32_t length = axisInfo->vertical ? room.m_height : room.m_width;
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
    painter->drawText(dc, text, title, &textRect, 0, textTurn);
    return hit;
}

// ---- display unit ----

namespace {

xlsTitle* DisplayUnitTitle(const xlsAxisInfo* axisInfo)
{
    const xlsValueScale* values = axisInfo != nullptr ? axisInfo->getValScale() : nullptr;
    return values != nullptr ? values->displayUnitTitle : nullptr;
}

constexpr int16_t kStackedAngle = 255;

}  // namespace

xlsDisplayUnitInfo::xlsDisplayUnitInfo(xlsChartPainter* painter, xlsAxisInfo* axisInfo)
    : xlsAxisTitleInfo(painter, axisInfo)
{
    title = DisplayUnitTitle(axisInfo);
    if (title != nullptr) {
        title->SetAngle(kStackedAngle, true);
        title->getPen()->setStyle(xlsPen::kNoLine);
    }
}

xlsTitle* xlsDisplayUnitInfo::getTitle() const { return title; }

BString xlsDisplayUnitInfo::unitText(double divisor)
{
    xlsValue value;
    value.setValue(divisor);
    xlsFormatBuffer buffer;
    value.getFormattedText(&buffer, nullptr);
    BString text("x ");
    text += buffer.toString();
    return text;
}

void xlsDisplayUnitInfo::layout(xlsWindowDC* dc)
{
    setBounds(0, 0, 0, 0);
    textRect.setBounds(0, 0, 0, 0);
    const xlsValueScale* values = axisInfo->getValScale();
    if (title == nullptr || values == nullptr) {
        return;
    }
    // Set without an event: the chart is being laid out.
    title->text = unitText(values->displayUnitDivisor);
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    xlsRectangle box(0, 0, 0, 0);
    painter->size2Text(dc, &box, text, title->getFontIndex(), 75);
    const int32_t bw = box.m_width * 6 / 5;
    const int32_t bh = box.m_height * 6 / 5;
    xlsTextLayout* layout = painter->getTextLayout(dc, title->getFontIndex());
    const int32_t lineHeight = layout != nullptr ? std::max(layout->getLineHeight(), int32_t{1}) : 1;
    const bool stacked = title->angle == kStackedAngle;
    // Stacked: a character a line; otherwise the text's box.
    const int32_t width = stacked ? bh : bw;
    const int32_t height = stacked ? lineHeight * static_cast<int32_t>(title->text.length()) : bh;
    const xlsLineInfo& line = axisInfo->axisLine;
    const xlsLocation* stored = title->getLocation();
    const xlsAxesInfo* axes = axisInfo->axesInfo;
    const int32_t xLength = axes != nullptr && axes->xInfo != nullptr ? std::abs(axes->xInfo->getLength()) : 0;
    const int32_t yLength = axes != nullptr && axes->yInfo != nullptr ? std::abs(axes->yInfo->getLength()) : 0;
    const int32_t ox = stored->hasBounds() ? static_cast<int32_t>(int64_t{stored->m_x} * xLength / 1000) : 0;
    const int32_t oy = stored->hasBounds() ? static_cast<int32_t>(int64_t{stored->m_y} * yLength / 1000) : 0;
    int32_t x = 0;
    int32_t y = 0;
    if (stored->wXMode == 2) {
        x = painter->m_x + static_cast<int32_t>(painter->m_width * stored->x);
        y = painter->m_y + static_cast<int32_t>(painter->m_height * stored->y);
    } else if (axisInfo->vertical) {
        // Its top at the axis's top.
        // Next to the labels, in the room the axes left it there.
        int32_t labelsLeft = std::min(line.x1, line.x2);
        for (int i = 0; i < axisInfo->labelCount; ++i) {
            const xlsRectangle* label = axisInfo->getLabelRect(i);
            if (!label->isEmpty()) {
                labelsLeft = std::min(labelsLeft, label->m_x);
            }
        }
        x = std::max(labelsLeft - width - ox, painter->m_x);
        y = std::min(line.y1, line.y2) + oy;
    } else {
        // At the axis's far end, under its labels, never past the chart's bottom.
        int32_t labels = 0;
        for (int i = 0; i < axisInfo->labelCount; ++i) {
            labels = std::max(labels, axisInfo->getLabelRect(i)->m_height);
        }
        const int32_t o = lineHeight * 3 / 2 * axisInfo->axis->labelOffset / 300;
        x = std::max(line.x1, line.x2) - width + ox;
        y = std::min(std::max(line.y1, line.y2) + o + labels * 3 / 2 - oy, painter->bottom() - height);
    }
    setBounds(x, y, width, height);
    textRect.setBounds(x, y, width, height);
}

int xlsDisplayUnitInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (dc == nullptr || title == nullptr || textRect.isEmpty()) {
        return 0;
    }
    const int hit = xlsLocationInfo::draw(dc, selection, title);
    xlsFormatBuffer* text = painter->getGlobalBuffer();
    title->text2Buffer(text);
    if (title->angle == kStackedAngle) {
        painter->selectFont(dc, title->getFontIndex(), title->getFontColorIndex());
        dc->drawVerticalText(*text, {textRect.m_x, textRect.m_y, textRect.right() - 1, textRect.bottom() - 1},
                             xlsWindowDC::kAlignCentre, nullptr);
        painter->deselectFont(dc);
    } else {
        painter->drawText(dc, text, title, &textRect, 0, title->turnedAngle());
    }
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
    const std::vector<Entry> entries = OrderedEntries();
    entryCount = static_cast<int>(entries.size());
    lineHeight = layout != nullptr ? layout->getLineHeight() : 0;
    ascent = layout != nullptr ? layout->getAscent() : 0;
    std::vector<BString> texts;
    for (const Entry& entry : entries) {
        texts.push_back(EntryText(entry.series, entry.point, entry.band));
    }
    grid.setEntries(layout, std::move(texts));
    std::vector<xlsLegendItemInfo>& items = grid.getItems();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const _LegendException* exception = nullptr;
        if (entry.band != nullptr) {
            items[i].init(entry.band);
        } else if (entry.point != nullptr) {
            items[i].init(entry.point);
            exception = PointException(entry.point->getSeries(), entry.point->getIndex());
        } else {
            items[i].init(entry.series);
            exception = FirstException(entry.series);
        }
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
    metrics.header = getHeaderLength(dc, metrics.symbol);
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

int32_t xlsLegendInfo::getHeaderLength(xlsWindowDC* /*dc*/, int symbol) const
{
    if (const xlsSeries* listed = listedPointsOf()) {
        return xlsLegendLayout::headerLength(symbol, listed->seriesType == xlsChartType::kLine);
    }
    const std::vector<Entry> entries = OrderedEntries();
    const xlsPlot* plot = painter->getPlot();
    const bool lineKeys =
        !ShowsHighLowLines(plot) && std::any_of(entries.begin(), entries.end(), [plot](const Entry& e) {
            return e.series != nullptr && ShowsLineKey(e.series, plot);
        });
    return xlsLegendLayout::headerLength(symbol, lineKeys);
}

xlsSeries* xlsLegendInfo::listedPointsOf() const
{
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr || legend->isShowSeries() || plot->getOrderedSeriesCount() == 0) {
        return nullptr;
    }
    return plot->getOrderedSeries(0);
}

int xlsLegendInfo::listedCount() const
{
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr) {
        return 0;
    }
    if (const xlsSeries* listed = listedPointsOf()) {
        return std::max(listed->getDataPointCount() - (plot->isPieOfPie() ? 1 : 0), 0);
    }
    return plot->getOrderedSeriesCount();
}

_LegendException* xlsLegendInfo::getException(int entry) const
{
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr || entry < 0 || entry >= listedCount()) {
        return nullptr;
    }
    if (const xlsSeries* listed = listedPointsOf()) {
        return PointException(listed, entry);
    }
    return FirstException(plot->getOrderedSeries(entry));
}

bool xlsLegendInfo::isEntryAvailable(int entry) const
{
    constexpr uint16_t kDeleted = 1;
    const _LegendException* exception = getException(entry);
    return exception == nullptr || (exception->flags & kDeleted) == 0;
}

int xlsLegendInfo::getEntryCount() const { return static_cast<int>(OrderedEntries().size()); }

std::vector<xlsLegendInfo::Entry> xlsLegendInfo::BandEntries() const
{
    std::vector<Entry> entries;
    const auto* surface = dynamic_cast<const xlsSurfacePlotInfo*>(plotInfo);
    for (int i = 0, n = surface != nullptr ? surface->getBandSize() : 0; i < n; ++i) {
        if (const xlsBand* band = surface->getBand(i)) {
            entries.push_back({nullptr, nullptr, band});
        }
    }
    return entries;
}

void xlsLegendInfo::drawBandKey(xlsWindowDC* dc, const xlsLegendItemInfo& item)
{
    const xlsBand& band = *item.band;
    dc->getFillStyle().set(band.brush.getPattern(), band.brush.getFillColor(), band.brush.getPatternColor(),
                           band.brush.isAuto());
    dc->getLineStyle() = band.pen;
    drawBoxKey(dc, item.symbolRect);
}

std::vector<xlsLegendInfo::Entry> xlsLegendInfo::OrderedEntries() const
{
    std::vector<Entry> entries;
    xlsPlot* plot = painter->getPlot();
    if (plot == nullptr) {
        return entries;
    }
    if (plotInfo != nullptr) {
        return BandEntries();
    }
    xlsSeries* listed = listedPointsOf();
    for (int i = 0, n = listedCount(); i < n; ++i) {
        if (!isEntryAvailable(i)) {
            continue;
        }
        if (listed == nullptr) {
            entries.push_back({plot->getOrderedSeries(i), nullptr});
        } else if (xlsDataPoint* point = listed->findDataPoint(i)) {
            entries.push_back({nullptr, point});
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
    xlsPlot* plot = painter->getPlot();
    if (dc == nullptr || plot == nullptr) {
        return xlsLocationInfo::draw(dc, selection, legend);
    }
    // Nothing of the legend shows past its frame and shadow.
    const int32_t frame = FrameThickness(dc, legend);
    int32_t shadowX = 0;
    int32_t shadowY = 0;
    if (const xlsChartShadow* shadow = legend->getShadow()) {
        shadowX = std::max(twips2DeviceX(shadow->offsetX, dc->getZoom(), dc->getLogPixelsX()), 0);
        shadowY = std::max(twips2DeviceY(shadow->offsetY, dc->getZoom(), 0, dc->getLogPixelsY()), 0);
    }
    dc->narrowClip({m_x - frame, m_y - frame, right() + frame + shadowX, bottom() + frame + shadowY});
    const int hit = xlsLocationInfo::draw(dc, selection, legend);
    for (const xlsLegendItemInfo& item : grid.getItems()) {
        // An entry the legend had no room for, or one outside it, is not drawn.
        if ((item.series == nullptr && item.point == nullptr && item.band == nullptr) || !item.placed ||
            item.textRect.m_x > right() || item.textRect.m_y > bottom()) {
            continue;
        }
        if (item.band != nullptr) {
            drawBandKey(dc, item);
        } else if (item.point != nullptr) {
            drawPointKey(dc, item);
        } else {
            drawKey(dc, item);
        }
        xlsFormatBuffer* text = painter->getGlobalBuffer();
        text->init(EntryText(item.series, item.point, item.band));
        const int32_t lines = std::max(item.lines, 1);
        xlsRectangle line(item.textRect.m_x, item.textRect.m_y, std::max(right() - item.textRect.m_x, 0),
                          lines * lineHeight);
        painter->drawText(dc, text, legend, &line, xlsWindowDC::kAlignLeft | xlsWindowDC::kWrap, 0);
    }
    dc->restoreClip();
    return hit;
}

int32_t xlsLegendInfo::FrameThickness(xlsWindowDC* dc, const xlsLegend* of)
{
    const xlsPen* pen = of->getPen();
    if (pen == nullptr || pen->getStyle() == xlsPen::kNoLine) {
        return 2;
    }
    const int32_t width = twips2DeviceX(pen->getWeight(), dc->getZoom(), dc->getLogPixelsX());
    return width >= 3 ? width : 2;
}

xlsSeriesInfo* xlsLegendInfo::seriesInfoOf(const xlsSeries* series) const
{
    const xlsPlotInfo* plot = painter->getPlotInfo();
    for (int i = 0; plot != nullptr && i < plot->getSize(); ++i) {
        xlsSeriesInfo* info = plot->getSeriesInfo(i);
        if (info != nullptr && info->getSeries() == series) {
            return info;
        }
    }
    return nullptr;
}

void xlsLegendInfo::drawKey(xlsWindowDC* dc, const xlsLegendItemInfo& item)
{
    xlsSeries* series = item.series;
    const xlsRectangle& key = item.symbolRect;
    const int32_t cx = key.midX();
    const int32_t cy = key.midY();
    const xlsPlot* plot = painter->getPlot();
    auto* lineInfo = dynamic_cast<xlsLineSeriesInfo*>(seriesInfoOf(series));
    if (lineInfo != nullptr && IsLineKeyed(series, plot)) {
        // The series' line and its marker on it.
        painter->selectPen(dc, series);
        painter->selectBrush(dc, series);
        if (series->smoothing != 0 && ShowsLineKey(series, plot) && !ShowsHighLowLines(plot)) {
            drawLineKey(dc, key);
        }
        if (!plot->is3D) {
            lineInfo->drawMarkerAt(dc, cx, cy);
        }
        return;
    }
    painter->selectBrush(dc, series);
    painter->selectPen(dc, series);
    if (series->seriesType == xlsChartType::kBubble) {
        KeyBorderInFill(dc);
        // The context's oval is its outline alone: the key is filled first, as the bubbles are.
        dc->fillOval(key.m_x, key.m_y, key.m_width, key.m_height);
        dc->oval(key.m_x, key.m_y, key.m_width, key.m_height);
    } else {
        drawBoxKey(dc, key);
    }
}

void xlsLegendInfo::drawPointKey(xlsWindowDC* dc, const xlsLegendItemInfo& item)
{
    xlsDataPoint* point = item.point;
    painter->selectBrush(dc, point);
    painter->selectPen(dc, point);
    if (point->getSeries()->seriesType == xlsChartType::kLine) {
        drawLineKey(dc, item.symbolRect);
    } else {
        drawBoxKey(dc, item.symbolRect);
    }
}

void xlsLegendInfo::drawLineKey(xlsWindowDC* dc, const xlsRectangle& key)
{
    const int32_t half = key.m_width * 3 / 2;
    dc->drawLine(key.midX() - half, key.midY(), key.midX() + half, key.midY());
}

void xlsLegendInfo::drawBoxKey(xlsWindowDC* dc, const xlsRectangle& key)
{
    KeyBorderInFill(dc);
    dc->rectangle(key.m_x, key.m_y, key.m_width + 1, key.m_height + 1);
}

BString xlsLegendInfo::EntryText(xlsSeries* series, xlsDataPoint* point, const xlsBand* band)
{
    if (band != nullptr) {
        return band->label;
    }
    if (point == nullptr) {
        return series->getFullName();
    }
    xlsFormatBuffer category;
    point->x2Buffer(&category);
    return category.toString();
}
