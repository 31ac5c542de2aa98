// The plot layout of every chart type with axes: one axes info per axis group, the plot
// rectangle shrunk for their labels and titles, the axes drawn around the series.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_plot_info.h"

class xlsSeries;

class xlsAxisPlotInfo : public xlsPlotInfo {
public:
    xlsAxisPlotInfo(xlsChartPainter* painter, int16_t chartType) : xlsPlotInfo(painter, chartType) {}
    const char* className() const override { return "xlsAxisPlotInfo"; }

    void init();
    void checkXLimits(xlsAxisInfo* info);
    xlsAxesInfo* getAxesInfo(int index) const;
    int getAxesInfoCount() const { return static_cast<int>(axesInfos.size()); }
    xlsAxisInfo* getXInfo4Series(const xlsSeries* series) const;
    xlsAxisInfo* getYInfo4Series(const xlsSeries* series) const;
    bool isPaintable() const;
    bool isVertical() const;
    // Shrinks the plot rectangle for the labels and places the axes inside it.
    void layoutAxes(xlsWindowDC* dc);
    void add2PlotPaintRect(xlsRectangle* rect);
    // The plot area's back-drop inside the axes (a radar's square), then axes and series.
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    using xlsPlotInfo::draw;

    int32_t catStart = 0;
    int32_t catEnd = 0;
    int maxLabelInterval = 1;

protected:
    void layoutAxesAndSeries(xlsWindowDC* dc) override;
    void drawAxesAndSeries(xlsWindowDC* dc, xlsChartSelection* selection) override;

private:
    void fillRoom(xlsWindowDC* dc);
    void drawAxisLabels(xlsWindowDC* dc, xlsAxisInfo* info);

    std::vector<std::unique_ptr<xlsAxesInfo>> axesInfos;
    xlsAxisRoom room;
};

// The plot layout the chart type takes: with axes for all but pies and doughnuts.
std::unique_ptr<xlsPlotInfo> xlsMakePlotInfo(xlsChartPainter* painter, int16_t chartType);
