// The hit test of a tap on a plot with axes: what the plot draws, asked in its drawing order
// without a context, so that what lies on top offers itself to the selection last.
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"

int xlsAxisPlotInfo::hitTest(xlsChartSelection* selection)
{
    const int hit = xlsLocationInfo::draw(nullptr, selection, plot->plotArea);
    for (const auto& axes : axesInfos) {
        if (axes->dropLines != nullptr)
            axes->dropLines->draw(nullptr, selection);
    }
    drawSeries(nullptr, selection);
    for (const auto& axes : axesInfos) {
        if (axes->highLowLines != nullptr)
            axes->highLowLines->draw(nullptr, selection);
        for (xlsOpenCloseBarInfo* bars : {axes->upBars.get(), axes->downBars.get()}) {
            if (bars != nullptr)
                bars->draw(nullptr, selection);
        }
        for (xlsAxisInfo* info : {axes->xInfo.get(), axes->yInfo.get(), axes->y2Info.get()}) {
            if (info != nullptr)
                info->hitTest(selection);
        }
    }
    hitLabelLines(selection);
    drawLabels(nullptr, selection);
    return hit;
}

void xlsPlotInfo::hitLabelLines(xlsChartSelection* selection)
{
    if (selection == nullptr || plot == nullptr || plot->labelLine == nullptr || labelLineInfo.empty()) {
        return;
    }
    if (labelLines == nullptr) {
        labelLines = std::make_unique<xlsLineArrayInfo>(xlsLineArrayInfo::kLabelLinesSelection);
    }
    // The lines as they lie now: the array's handles are theirs.
    labelLines->init(plot->labelLine, static_cast<int>(labelLineInfo.size()));
    for (size_t i = 0; i < labelLineInfo.size(); ++i) {
        const xlsLineInfo& s = *labelLineInfo[i];
        labelLines->set(static_cast<int>(i), s.x1, s.y1, s.x2, s.y2);
    }
    labelLines->draw(nullptr, selection);
}

xlsObj* xlsAxisInfo::getSelectedItem() const { return axis; }

void xlsAxisInfo::getSelectionRgn(xlsRgn& region)
{
    xlsChartPainter::getSelRgn4Line(region, axisLine.x1, axisLine.y1, axisLine.x2, axisLine.y2, false, true);
}

void xlsAxisInfo::hitTest(xlsChartSelection* selection)
{
    if (selection == nullptr || !visible) {
        return;
    }
    bool hit = xlsLineArrayInfo::hits(axisLine, selection->getX(), selection->getY());
    for (int i = 0; !hit && i < labelCount; ++i) {
        const xlsRectangle* r = getLabelRect(i);
        hit = r != nullptr && selection->contains(r->m_x, r->m_y, r->m_width, r->m_height);
    }
    if (hit) {
        selection->setNewSelectable(this);
    }
}
