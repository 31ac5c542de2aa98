// The chart title and the legend as the painter places them. Their own measuring (the title's
// turned box, the legend's entry columns) is a layout of its own; until it is there, a title
// is its text broken into most of the chart's width and a legend one line per series.
#include "sheetchart/xls_title_legend_info.h"

#include <algorithm>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"

namespace {

// The share of the chart's width a title's lines may take.
constexpr int kTitleWidthPercent = 80;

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
    xlsPlot* plot = painter->getPlot();
    xlsTextLayout* layout = painter->getTextLayout(dc, legend->getFontIndex());
    entryCount = plot != nullptr ? plot->getOrderedSeriesCount() : 0;
    lineHeight = layout != nullptr ? layout->getLineHeight() : 0;
    widestEntry = 0;
    for (int i = 0; i < entryCount && layout != nullptr; ++i) {
        widestEntry = std::max(widestEntry, layout->getTextWidth(plot->getOrderedSeries(i)->getFullName()));
    }
    // The key before each name is a line high and square.
    headerWidth = lineHeight + painter->getGap();
    const int32_t gap = painter->getGap();
    if (m_width == 0 && m_height == 0) {
        setSize(headerWidth + widestEntry + 2 * gap, entryCount * lineHeight + 2 * gap);
    }
}

void xlsLegendInfo::moveItems() {}

int xlsLegendInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    const int hit = xlsLocationInfo::draw(dc, selection, legend);
    xlsPlot* plot = painter->getPlot();
    if (dc == nullptr || plot == nullptr) {
        return hit;
    }
    const int32_t gap = painter->getGap();
    const int32_t key = std::max(lineHeight - 2 * (lineHeight / 4), 1);
    for (int i = 0; i < entryCount && i < plot->getOrderedSeriesCount(); ++i) {
        xlsSeries* series = plot->getOrderedSeries(i);
        const int32_t top = m_y + gap + i * lineHeight;
        painter->selectBrush(dc, series);
        dc->getLineStyle().set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, true);
        dc->rectangle(m_x + gap, top + (lineHeight - key) / 2, key, key);
        xlsFormatBuffer* text = painter->getGlobalBuffer();
        text->init(series->getFullName());
        xlsRectangle line(m_x + gap + headerWidth, top, std::max(m_width - headerWidth - 2 * gap, 0), lineHeight);
        painter->drawText(dc, text, legend, &line, xlsWindowDC::kAlignLeft, 0);
    }
    return hit;
}
