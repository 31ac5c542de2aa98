// The painter's life, its element infos, drawing in order, model events and text.
#include "sheetchart/xls_chart_painter.h"

#include <algorithm>
#include <climits>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_chart_view.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

xlsChartPainter::xlsChartPainter(xlsChartChart* chart, xlsTextLayout* layout)
    : chart(chart),
      clipRect(std::make_unique<xlsRectangle>()),
      spareRect(std::make_unique<xlsRectangle>()),
      textLayout(layout),
      globalBuffer(std::make_unique<xlsFormatBuffer>()),
      selRegion(std::make_unique<xlsRgn>()),
      plotValues(2, 0.0)
{
    init();
    invalidate();
}

xlsChartPainter::~xlsChartPainter() = default;

xlsObj* xlsChartPainter::getSelectedItem() const { return chart; }

void xlsChartPainter::init()
{
    plot = chart != nullptr ? chart->getPlot() : nullptr;
    title = chart != nullptr ? chart->getTitle() : nullptr;
    legend = chart != nullptr ? chart->getLegend() : nullptr;
    MakePlotInfo();
    MakeTitleAndLegendInfos();
}

void xlsChartPainter::MakePlotInfo()
{
    const int16_t type = chart != nullptr ? chart->getChartType() : xlsChartType::kColumn;
    if (plotInfo != nullptr && plotInfo->getType() == type) {
        return;
    }
    plotInfo = xlsPlotInfo::create(this, type);
    if (legendInfo != nullptr) {
        legendInfo->setPlotInfo(type == xlsChartType::kSurface ? plotInfo.get() : nullptr);
    }
    // A pie's title still showing its default text names the pie's series.
    const bool pie = type == xlsChartType::kPie;
    if (pie && title != nullptr && !chart->autoTitleDeleted && title->isDefaultTitleText() && plot != nullptr &&
        plot->getOrderedSeriesCount() > 0) {
        title->text = plot->getOrderedSeries(0)->getFullName();
    }
}

void xlsChartPainter::MakeTitleAndLegendInfos()
{
    if (legend != nullptr && legend->isVisible()) {
        if (legendInfo == nullptr) {
            legendInfo = std::make_unique<xlsLegendInfo>(this, legend);
        }
        const bool surface = chart->getChartType() == xlsChartType::kSurface;
        legendInfo->setPlotInfo(surface ? plotInfo.get() : nullptr);
    } else {
        legendInfo.reset();
    }
    if (title != nullptr && title->isVisible()) {
        if (titleInfo == nullptr) {
            titleInfo = std::make_unique<xlsTitleInfo>(this, title);
        }
    } else {
        titleInfo.reset();
    }
}

void xlsChartPainter::invalidate()
{
    dirty = true;
    invalidatePlotInfo();
    invalidateLegendInfo();
}

void xlsChartPainter::invalidatePlotInfo()
{
    if (plotInfo != nullptr) {
        plotInfo->invalidate();
    }
}

void xlsChartPainter::invalidateLegendInfo()
{
    if (legendInfo != nullptr) {
        legendInfo->invalidate();
    }
}

// ---- drawing ----

void xlsChartPainter::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (chart == nullptr) {
        return;
    }
    if (dc == nullptr) {
        hitTest(selection);
        return;
    }
    const int keptZoom = dc->getZoom();
    dc->setZoom(zoom);
    // Updating the data remakes series and points that a standing layout points at.
    if (chart->isDataInvalid()) {
        invalidate();
    }
    chart->validateData();
    const xlsPixelRect clip = dc->getClipRect();
    clipRect->setBounds(clip.left, clip.top, clip.right - clip.left + 1, clip.bottom - clip.top + 1);
    const bool hasSeries = plot != nullptr && plot->getSeriesCount() > 0;
    if (hasSeries) {
        layout(dc);
    }
    xlsLocationInfo::draw(dc, selection, chart->getChartArea());
    if (hasSeries) {
        plotInfo->draw(dc, selection);
        if (titleInfo != nullptr) {
            titleInfo->draw(dc, selection);
        }
        if (legendInfo != nullptr) {
            const int32_t past = legendInfo->right() - right();
            if (past > 0) {
                legendInfo->m_width -= past + 1;
            }
            legendInfo->draw(dc, selection);
        }
    }
    if (selection != nullptr) {
        selection->draw(dc, *clipRect);
    }
    dc->setZoom(keptZoom);
}

void xlsChartPainter::hitTest(xlsChartSelection* selection)
{
    // The layouts of the last drawing answer: each one the point hits offers itself, the
    // one drawn last (on top) last.
    if (selection == nullptr || dirty) {
        return;
    }
    clipRect->setBounds(selection->getX(), selection->getY(), 1, 1);
    xlsLocationInfo::draw(nullptr, selection, chart->getChartArea());
    if (plot == nullptr || plot->getSeriesCount() <= 0) {
        return;
    }
    plotInfo->draw(nullptr, selection);
    if (titleInfo != nullptr) {
        titleInfo->draw(nullptr, selection);
    }
    if (legendInfo != nullptr) {
        legendInfo->draw(nullptr, selection);
    }
}

xlsChartSelection* xlsChartPainter::getSelection() const { return view != nullptr ? view->getSelection() : nullptr; }

void xlsChartPainter::checkEvent(xlsChartEvent* event)
{
    if (event == nullptr) {
        return;
    }
    if (event->isLayoutChart()) {
        invalidate();
    } else {
        if (event->isLayoutPlot() || event->isLayoutSeries() || event->isLayoutPoint()) {
            invalidatePlotInfo();
        }
        if (event->isLayoutLegend()) {
            invalidateLegendInfo();
        }
    }
    // Repainting the parts goes through the chart view; a sheet's chart is drawn afresh with
    // its object.
}

// ---- text ----

void xlsChartPainter::setTextLayout(xlsTextLayout* layout) { textLayout.reset(layout); }

xlsTextLayout* xlsChartPainter::getTextLayout(xlsWindowDC* /*dc*/, int fontIndex)
{
    xlsDataSource* source = getDataSource();
    if (textLayout == nullptr || source == nullptr) {
        return textLayout.get();
    }
    xlsFont* font = source->getFont(fontIndex);
    if (font == nullptr) {
        font = source->getFont(0);
    }
    if (font != nullptr) {
        int height = 0;
        int descent = 0;
        int ascent = 0;
        textLayout->setFont(font, zoom, &height, &descent, &ascent);
    }
    return textLayout.get();
}

void xlsChartPainter::size2Text(xlsWindowDC* dc, xlsRectangle* rect, xlsFormatBuffer* text, int fontIndex, int percent)
{
    if (rect == nullptr || text == nullptr) {
        return;
    }
    rect->m_width = static_cast<int32_t>(int64_t{m_width} * percent / 100);
    xlsTextLayout* layout = getTextLayout(dc, fontIndex);
    if (layout != nullptr) {
        layout->layoutText(*text, *rect, kSizeTextFlags);
    }
}

void xlsChartPainter::size2DrawnText(xlsWindowDC* dc, xlsRectangle* rect, xlsFormatBuffer* text, xlsLabel* label,
                                     int percent)
{
    if (dc == nullptr || rect == nullptr || text == nullptr || label == nullptr) {
        return;
    }
    const auto limit = static_cast<int32_t>(int64_t{m_width} * percent / 100);
    selectFont(dc, label->getFontIndex(), label->getFontColorIndex());
    dc->drawText(*text, xlsPixelRect{0, 0, std::max<int32_t>(limit, 1), INT32_MAX / 2},
                 xlsWindowDC::kWrap | xlsWindowDC::kLayoutOnly, nullptr);
    int32_t widest = 0;
    for (int i = 0; i < dc->getLineCount(); ++i) {
        widest = std::max(widest, dc->getLineWidth(i));
    }
    // drawText draws within the rectangle's inner edges: one pixel narrower than its width.
    rect->m_width = widest + 1;
    rect->m_height = dc->getLineHeight() * dc->getLineCount();
    deselectFont(dc);
}

int xlsChartPainter::alignmentFlags(const xlsLabel* label)
{
    int flags = 0;
    switch (label->hAlign) {
        case 1: flags |= xlsWindowDC::kAlignLeft; break;
        case 3: flags |= xlsWindowDC::kAlignRight; break;
        case 5: flags |= xlsWindowDC::kJustify; break;
        default: flags |= xlsWindowDC::kAlignCentre; break;
    }
    switch (label->vAlign) {
        case 1: break;
        case 3: flags |= xlsWindowDC::kBottom; break;
        default: flags |= xlsWindowDC::kMiddle; break;
    }
    return flags;
}

xlsFont* xlsChartPainter::fontOf(int fontIndex) const
{
    xlsDataSource* source = getDataSource();
    xlsFont* font = source != nullptr ? source->getFont(fontIndex) : nullptr;
    return font == nullptr && source != nullptr ? source->getFont(0) : font;
}

void xlsChartPainter::selectFont(xlsWindowDC* dc, int fontIndex, int colourIndex)
{
    xlsFont* font = fontOf(fontIndex);
    if (font != nullptr) {
        dc->setFont(font);
    }
    dc->setTextColor(colourIndex >= 0 ? colourIndex : xlsWindowDC::kPaletteBlack);
}

void xlsChartPainter::deselectFont(xlsWindowDC* dc) { dc->deselectFont(); }

void xlsChartPainter::drawText(xlsWindowDC* dc, xlsFormatBuffer* text, xlsLabel* label, xlsRectangle* rect, int flags,
                               int angle)
{
    if (dc == nullptr || text == nullptr || label == nullptr || rect == nullptr) {
        return;
    }
    // The rectangle's own edges: a turned title answers right() and bottom() for its turned box.
    const xlsPixelRect box{rect->m_x, rect->m_y, rect->m_x + rect->m_width - 1, rect->m_y + rect->m_height - 1};
    if (angle == 0) {
        selectFont(dc, label->getFontIndex(), label->getFontColorIndex());
        dc->drawText(*text, box, flags | alignmentFlags(label), nullptr);
        deselectFont(dc);
        return;
    }
    // Broken before the font is selected: the line cutter puts the context's font back.
    xlsWndTextLayout lines(dc, nullptr, nullptr);
    lines.setFont(fontOf(label->getFontIndex()), dc, dc->getZoom(), dc->getLogPixelsY());
    lines.getTextHeight(text->toString(), rect->m_width);
    selectFont(dc, label->getFontIndex(), label->getFontColorIndex());
    // The context turns clockwise, chart angles run counter-clockwise.
    dc->drawBreakedText(*text, box, flags | alignmentFlags(label), lines, -angle);
    deselectFont(dc);
}

void xlsChartPainter::drawChars(xlsWindowDC* dc, xlsFormatBuffer* text, xlsRectangle* rect)
{
    if (dc != nullptr && text != nullptr && rect != nullptr) {
        dc->drawChars(*text, 0, text->getLength(), rect->m_x, rect->m_y);
    }
}

void xlsChartPainter::drawError(xlsWindowDC* dc, const BString& text)
{
    if (dc == nullptr || chart == nullptr) {
        return;
    }
    dc->getFillStyle().set(1, xlsWindowDC::kPaletteWhite, xlsWindowDC::kPaletteWhite, false);
    dc->fillRect(m_x, m_y, m_width, m_height);
    xlsFormatBuffer buffer;
    buffer.init(text);
    drawText(dc, &buffer, chart->getChartArea(), this, xlsWindowDC::kWrap, 0);
}

// ---- what the elements share ----

xlsDataSource* xlsChartPainter::getDataSource() const { return chart != nullptr ? chart->getDataSource() : nullptr; }

xlsFormatBuffer* xlsChartPainter::getGlobalBuffer()
{
    globalBuffer->clear();
    return globalBuffer.get();
}

double* xlsChartPainter::getPlotValues(xlsSeries* series, int point, bool stacked)
{
    std::fill(plotValues.begin(), plotValues.end(), 0.0);
    if (series != nullptr) {
        series->getPlotValues(point, stacked, plotValues.data());
    }
    return plotValues.data();
}

int32_t xlsChartPainter::getPlotInfoWidth() const { return plotInfo != nullptr ? plotInfo->m_width : 0; }

int32_t xlsChartPainter::getPlotInfoHeight() const { return plotInfo != nullptr ? plotInfo->m_height : 0; }

bool xlsChartPainter::clipIntersects(const xlsRectangle* rect) const
{
    return rect != nullptr && clipRect->intersects(*rect);
}

void xlsChartPainter::rectangleFix(xlsWindowDC* dc, const xlsRectangle* rect)
{
    if (dc != nullptr && rect != nullptr) {
        dc->rectangle(rect->m_x, rect->m_y, rect->m_width + 1, rect->m_height + 1);
    }
}

xlsRectangle* xlsChartPainter::getRect(xlsArray* rects, int index)
{
    if (rects == nullptr || index < 0 || index >= rects->getSize()) {
        return nullptr;
    }
    return static_cast<xlsRectangle*>(rects->getObject(index));
}
