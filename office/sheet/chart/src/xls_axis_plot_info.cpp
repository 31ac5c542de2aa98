// The plot layout of every chart type with axes (`xlsAxisPlotInfo`, declared with the other
// plot layouts).
#include <algorithm>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"

namespace {

// Centred across and down, wrapped at the rectangle's width: labels laid out in lines. A
// label of one line is not wrapped, so that a measure a pixel short never breaks it.
constexpr int kLabelTextFlags = 274;
constexpr int kOneLineFlags = kLabelTextFlags & ~xlsWindowDC::kWrap;
// Labels stacked letter under letter rather than turned.
constexpr int32_t kStackedRotation = 255;

}  // namespace

xlsAxisPlotInfo::~xlsAxisPlotInfo() = default;

void xlsAxisPlotInfo::init()
{
    xlsPlotInfo::init();
    initAxesInfos();
}

void xlsAxisPlotInfo::initAxesInfos()
{
    if (plot == nullptr)
        return;
    if (room == nullptr)
        room = std::make_unique<xlsAxisRoom>();
    int count = plot->getYAxisCount();
    if (count > 1)
        --count;
    count = std::max(count, 1);
    if (static_cast<int>(axesInfos.size()) > count)
        axesInfos.resize(static_cast<size_t>(count));
    while (static_cast<int>(axesInfos.size()) < count)
        axesInfos.push_back(std::make_unique<xlsAxesInfo>(plot, room.get()));
    for (int i = 0; i < count; ++i) {
        axesInfos[static_cast<size_t>(i)]->axisPlotInfo = this;
        axesInfos[static_cast<size_t>(i)]->init(plot->getYAxis(i == 0 ? 0 : i + 1));
    }
}

xlsAxesInfo* xlsAxisPlotInfo::getAxesInfo(int index) const
{
    return index >= 0 && index < getAxesInfoCount() ? axesInfos[static_cast<size_t>(index)].get() : nullptr;
}

xlsAxisInfo* xlsAxisPlotInfo::getXInfo4Series(const xlsSeries* series) const
{
    const int group = series != nullptr ? series->getYAxisIndex() : 0;
    const xlsAxesInfo* axes = getAxesInfo(group > 1 ? group - 1 : 0);
    return axes != nullptr ? axes->xInfo.get() : nullptr;
}

xlsAxisInfo* xlsAxisPlotInfo::getYInfo4Series(const xlsSeries* series) const
{
    const int group = series != nullptr ? series->getYAxisIndex() : 0;
    if (group == 1) {
        const xlsAxesInfo* first = getAxesInfo(0);
        return first != nullptr ? first->y2Info.get() : nullptr;
    }
    const xlsAxesInfo* axes = getAxesInfo(group >= 2 ? group - 1 : 0);
    return axes != nullptr ? axes->yInfo.get() : nullptr;
}

bool xlsAxisPlotInfo::isPaintable() const
{
    return std::all_of(axesInfos.begin(), axesInfos.end(), [](const auto& axes) { return axes->isPaintable(); });
}

bool xlsAxisPlotInfo::isVertical() const { return plot == nullptr || plot->isVertical(); }

void xlsAxisPlotInfo::checkXLimits(xlsAxisInfo* info)
{
    if (info == nullptr)
        return;
    const xlsLineInfo& line = info->axisLine;
    if (isVertical()) {
        catStart = std::max(catStart, std::min(line.x1, line.x2));
        catEnd = std::min(catEnd, std::max(line.x1, line.x2));
    } else {
        catStart = std::max(catStart, std::min(line.y1, line.y2));
        catEnd = std::min(catEnd, std::max(line.y1, line.y2));
    }
    maxLabelInterval = std::max(maxLabelInterval, info->labelInterval);
}

void xlsAxisPlotInfo::fillRoom(xlsWindowDC* dc)
{
    room->chart.setBounds(painter->m_x, painter->m_y, painter->m_width, painter->m_height);
    room->marginX = painter->getMarginX();
    room->marginY = painter->getMarginY();
    room->halfMarginY = painter->getHalfMarginY();
    room->gap = painter->getGap();
    room->zoom = painter->getZoom();
    room->textLayout = painter->getTextLayout(dc, 0);
    const xlsRectangle* legend = painter->getLegendInfo();
    room->legendWidth = legend != nullptr ? legend->m_width : 0;
}

void xlsAxisPlotInfo::layoutAxes(xlsWindowDC* dc)
{
    const bool upright = isVertical();
    catStart = upright ? m_x : m_y;
    catEnd = upright ? right() : bottom();
    maxLabelInterval = 1;
    // The plot area keeps its rectangle; the axes take the part inside their labels.
    xlsRectangle inner(m_x, m_y, m_width, m_height);
    const bool radar = getType() == xlsChartType::kRadar;
    if (!radar) {
        int32_t left = 0;
        int32_t top = 0;
        int32_t rightRoom = 0;
        int32_t bottomRoom = 0;
        for (const auto& axes : axesInfos) {
            int32_t offsets[4] = {};
            axes->getAxisOffset(dc, *this, offsets);
            left = std::max(left, offsets[0]);
            top = std::max(top, offsets[1]);
            rightRoom = std::max(rightRoom, offsets[2]);
            bottomRoom = std::max(bottomRoom, offsets[3]);
        }
        if (plot->location != nullptr && plot->location->innerTarget) {
            // The stored rectangle is the plot inside its labels: kept while the labels fit.
            const xlsRectangle& chart = room->chart;
            const int32_t x = std::max(m_x, chart.m_x + room->marginX + left);
            const int32_t width = std::min(right() - x, chart.right() - x - rightRoom - room->marginX);
            const int32_t y = std::max(m_y, chart.m_y + room->marginY + top);
            const int32_t height = std::min(bottom() - y, chart.bottom() - y - bottomRoom - room->marginY);
            inner.setBounds(x, y, std::max(width, 1), std::max(height, 1));
        } else {
            const int32_t x = std::max(room->chart.m_x, m_x) + left;
            int32_t width = right() - x - rightRoom - room->marginX;
            width = width < 2 ? 1 : width;
            const int32_t y = std::max(room->chart.m_y, m_y) + top;
            int32_t height = bottom() - y - bottomRoom - room->marginY;
            height = height > 1 ? height : 1;
            inner.setBounds(x, y, width, height);
        }
    }
    for (const auto& axes : axesInfos) {
        axes->setBounds(inner);
        axes->layoutAxes(dc);
        checkXLimits(axes->xInfo.get());
    }
}

// The axes take their room first; the series lay out against them (and may line the axes up
// with their category span); then the axes place their ticks and labels.
void xlsAxisPlotInfo::layout(xlsWindowDC* dc)
{
    if (painter == nullptr || plot == nullptr)
        return;
    initAxesInfos();
    fillRoom(dc);
    layoutAxes(dc);
    if (!isPaintable())
        return;
    scaleWidened = false;
    layoutSeries(dc);
    // Once only: the trend lines widened the scales they go beyond.
    if (scaleWidened) {
        layoutAxes(dc);
        layoutSeries(dc);
    }
    for (const auto& axes : axesInfos) {
        axes->layout(dc);
        for (xlsAxisInfo* info : {axes->yInfo.get(), axes->y2Info.get(), axes->xInfo.get()})
            layoutDisplayUnit(dc, info);
    }
}

void xlsAxisPlotInfo::layoutDisplayUnit(xlsWindowDC* dc, xlsAxisInfo* info)
{
    const xlsValueScale* values = info != nullptr && info->isValueAxis ? info->getValScale() : nullptr;
    if (values == nullptr || values->displayUnitTitle == nullptr || !info->visible) {
        if (info != nullptr)
            info->displayUnitInfo.reset();
        return;
    }
    if (info->displayUnitInfo == nullptr || info->displayUnitInfo->getTitle() != values->displayUnitTitle)
        info->displayUnitInfo = std::make_unique<xlsDisplayUnitInfo>(painter, info);
    info->displayUnitInfo->layout(dc);
}

void xlsAxisPlotInfo::drawAxisLabels(xlsWindowDC* dc, xlsAxisInfo* info)
{
    if (info == nullptr || !info->visible || info->axis == nullptr || info->axis->labelPosition == 0 ||
        (info->axesInfo != nullptr && !info->axesInfo->showsAxisIn3D(info)))
        return;
    // The unit the labels are divided by, first.
    if (info->displayUnitInfo != nullptr)
        info->displayUnitInfo->draw(dc, nullptr);
    if (info->rotation != 0 && info->rotation != kStackedRotation) {
        drawTurnedAxisLabels(dc, info);
        return;
    }
    painter->selectFont(dc, info->axis->getFontIndex(), info->axis->getFontColorIndex());
    for (int i = 0; i < info->labelCount; ++i) {
        const xlsRectangle* rect = info->getLabelRect(i);
        const BString& text = info->getLabelText(i);
        if (rect == nullptr || text.isEmpty())
            continue;
        xlsFormatBuffer buffer;
        buffer.init(text);
        const xlsPixelRect box{rect->m_x, rect->m_y, rect->right() - 1, rect->bottom() - 1};
        dc->drawText(buffer, box, info->breakLabels ? kLabelTextFlags : kOneLineFlags, nullptr);
    }
    painter->deselectFont(dc);
}

// The axis's label format draws each label turned about its rectangle's centre, at the
// rotation the layout chose and in the axis's font and colour (the format's own put back).
void xlsAxisPlotInfo::drawTurnedAxisLabels(xlsWindowDC* dc, xlsAxisInfo* info)
{
    xlsDataLabel* format = info->axis->labelFormat;
    if (format == nullptr)
        return;
    const int16_t angle = format->angle;
    const bool automatic = format->autoAngle;
    const int fontIndex = format->fontIndex;
    const int colourIndex = format->fontColorIndex;
    format->SetAngle(static_cast<int16_t>(info->rotation), automatic);
    format->setFontIndex(info->axis->getFontIndex());
    format->setFontColorIndex(info->axis->getFontColorIndex());
    for (int i = 0; i < info->labelCount; ++i) {
        xlsRectangle* rect = info->getLabelRect(i);
        const BString& text = info->getLabelText(i);
        if (rect == nullptr || text.isEmpty())
            continue;
        xlsFormatBuffer buffer;
        buffer.init(text);
        format->draw(dc, nullptr, &buffer, painter, *rect);
    }
    format->SetAngle(angle, automatic);
    format->setFontIndex(fontIndex);
    format->setFontColorIndex(colourIndex);
}

int xlsAxisPlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr)
        return 0;
    checkLayout(dc);
    if (dc == nullptr)
        return hitTest(selection);
    if (!isPaintable())
        return 0;
    for (const auto& axes : axesInfos) {
        if (axes->isRadar()) {
            const int32_t r = axes->radarRadius;
            xlsLocationInfo::draw(dc, selection, plot->plotArea, axes->radarX - r, axes->radarY - r, 2 * r, 2 * r);
        } else if (axes->chart3D == nullptr) {  // a 3-D plot has walls instead
            xlsLocationInfo::draw(dc, selection, plot->plotArea, axes->m_x, axes->m_y, axes->m_width, axes->m_height);
        }
        axes->drawFirst(dc);
        // Drop lines lie under the series, over the grid and the axes.
        if (axes->dropLines != nullptr)
            axes->dropLines->draw(dc, selection);
    }
    drawSeries(dc, selection);
    drawTrendLines(dc, selection);
    for (const auto& axes : axesInfos) {
        // The high-low lines and the bars over the series' markers.
        if (axes->highLowLines != nullptr)
            axes->highLowLines->draw(dc, selection);
        for (xlsOpenCloseBarInfo* bars : {axes->upBars.get(), axes->downBars.get()}) {
            if (bars != nullptr)
                bars->draw(dc, selection);
        }
        axes->drawSecond(dc);
        for (xlsAxisInfo* info : {axes->xInfo.get(), axes->yInfo.get(), axes->y2Info.get()}) {
            drawAxisLabels(dc, info);
            drawAxisTitle(dc, selection, info);
        }
    }
    drawLabels(dc, selection);
    return 0;
}

void xlsAxisPlotInfo::drawAxisTitle(xlsWindowDC* dc, xlsChartSelection* selection, xlsAxisInfo* info)
{
    if (info == nullptr || !info->visible || info->axis == nullptr || info->axis->title == nullptr)
        return;
    xlsAxisTitleInfo title(painter, info);
    title.layout(dc);
    title.draw(dc, selection);
}

void xlsAxisPlotInfo::add2PlotPaintRect(xlsRectangle* rect)
{
    rect->add(*this);
    for (const auto& axes : axesInfos) {
        for (xlsAxisInfo* info : {axes->xInfo.get(), axes->yInfo.get(), axes->y2Info.get()}) {
            if (info != nullptr)
                info->add2PlotPaintRect(rect);
        }
    }
}
