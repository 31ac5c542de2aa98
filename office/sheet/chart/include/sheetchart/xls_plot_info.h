// The plot's layout: the plot area's rectangle within the chart and one series layout per
// plotted series, made by the chart type's plot layout, bound in plot order and drawn in the
// type's order. One plot layout is made for the chart type and made anew when it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_location_info.h"
#include "sheetchart/xls_series_info.h"

class xlsChart3D;
class xlsChartPainter;
class xlsPlot;
class xlsSeries;

class xlsPlotInfo : public xlsLocationInfo {
public:
    // The chart type's plot layout.
    static std::unique_ptr<xlsPlotInfo> create(xlsChartPainter* painter, int16_t chartType);

    explicit xlsPlotInfo(xlsChartPainter* painter) : painter(painter) {}
    const char* className() const override { return "xlsPlotInfo"; }

    virtual int getType() const { return -1; }
    xlsPlot* getPlot() const { return plot; }
    xlsChartPainter* getPainter() const { return painter; }
    xlsLocation* getLocation() const override;
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kPlotAreaSelection; }

    // Binds the painter's plot and its plotted series, in plot order.
    virtual void init();
    // The type's axes and series laid out in the plot rectangle; nothing here.
    virtual void layout(xlsWindowDC* /*dc*/) {}
    void checkLayout(xlsWindowDC* dc);
    void invalidate() { layoutNeeded = true; }
    bool isLayoutNeeded() const { return layoutNeeded; }
    // The plot area's frame, then the series.
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    virtual void drawSeries(xlsWindowDC* dc, xlsChartSelection* selection);
    virtual void layoutSeries(xlsWindowDC* dc);
    // The trend lines, after the other series.
    void drawTrendLines(xlsWindowDC* dc, xlsChartSelection* selection);
    // The data labels with their leader lines, over everything else (xls_data_label_info.cpp).
    void drawLabels(xlsWindowDC* dc, xlsChartSelection* selection);
    // Every point's leader line gathered while the plot shows them.
    void checkLabelLineInfo();
    std::vector<const xlsLineInfo*> labelLineInfo;
    // Without a context: a leader line under the point selects the plot's leader lines
    // (xls_chart_hit_test.cpp).
    void hitLabelLines(xlsChartSelection* selection);
    // The leader lines as one selectable, made on their first hit.
    std::unique_ptr<xlsLineArrayInfo> labelLines;
    // The series layout of the type for the slot; none here.
    virtual std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int /*index*/) { return nullptr; }

    xlsSeriesInfo* getSeriesInfo(int index) const;
    void setSeriesInfo(int index, std::unique_ptr<xlsSeriesInfo> info);
    int getSize() const { return static_cast<int>(seriesInfos.size()); }

protected:
    xlsChartPainter* painter;
    xlsPlot* plot = nullptr;
    std::vector<std::unique_ptr<xlsSeriesInfo>> seriesInfos;
    bool layoutNeeded = true;
    // A trend line widened a value scale: the axes are laid out again.
    bool scaleWidened = false;
};

// Plots with axes: one axes info per axis group; the axes take their room in the plot
// rectangle, then the series theirs, and are drawn around the series (xls_axis_plot_info.cpp).
class xlsAxisPlotInfo : public xlsPlotInfo {
public:
    using xlsPlotInfo::xlsPlotInfo;
    ~xlsAxisPlotInfo() override;
    void init() override;
    void layout(xlsWindowDC* dc) override;
    // The plot area's back-drop inside the axes (a radar's square), then axes and series.
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    using xlsPlotInfo::draw;

    void checkXLimits(xlsAxisInfo* info);
    xlsAxesInfo* getAxesInfo(int index) const;
    int getAxesInfoCount() const { return static_cast<int>(axesInfos.size()); }
    xlsAxisInfo* getXInfo4Series(const xlsSeries* series) const;
    xlsAxisInfo* getYInfo4Series(const xlsSeries* series) const;
    bool isPaintable() const;
    bool isVertical() const;
    // The projection of a 3-D plot (its first axes'); null for flat plots.
    xlsChart3D* getChart3D() const;
    // Shrinks the plot rectangle for the labels and places the axes inside it.
    virtual void layoutAxes(xlsWindowDC* dc);
    void add2PlotPaintRect(xlsRectangle* rect);

    int32_t catStart = 0;
    int32_t catEnd = 0;
    int maxLabelInterval = 1;

private:
    void initAxesInfos();
    void fillRoom(xlsWindowDC* dc);
    // Without a context: the plot area, lines, bars, series and labels under the point.
    int hitTest(xlsChartSelection* selection);
    void drawAxisLabels(xlsWindowDC* dc, xlsAxisInfo* info);
    void drawTurnedAxisLabels(xlsWindowDC* dc, xlsAxisInfo* info);
    // The value axis's display-unit label, made when its scale has a unit title.
    void layoutDisplayUnit(xlsWindowDC* dc, xlsAxisInfo* info);
    // The axis's title in the room the axes layout left it.
    void drawAxisTitle(xlsWindowDC* dc, xlsChartSelection* selection, xlsAxisInfo* info);

    std::vector<std::unique_ptr<xlsAxesInfo>> axesInfos;
    std::unique_ptr<xlsAxisRoom> room;
};

// The chart types' plot layouts; their series layouts and geometry are each type's own
// (columns, bars, areas and combinations: xls_bar_area_plot_info.h; lines, steps, scatters,
// bubbles and radars: xls_line_plot_info.h).
#define XLS_PLOT_INFO(Name, Base, code)                          \
    class Name : public Base {                                   \
    public:                                                      \
        using Base::Base;                                        \
        const char* className() const override { return #Name; } \
        int getType() const override { return code; }            \
    }

// A plot layout with axes whose type makes its own series layouts and draws them in its own
// order (the two defined in the type's source). The headers of those types declare them by
// it.
#define XLS_AXIS_PLOT_INFO(Name, code)                                           \
    class Name : public xlsAxisPlotInfo {                                        \
    public:                                                                      \
        using xlsAxisPlotInfo::xlsAxisPlotInfo;                                  \
        const char* className() const override { return #Name; }                 \
        int getType() const override { return code; }                            \
        std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;     \
        void drawSeries(xlsWindowDC* dc, xlsChartSelection* selection) override; \
    }

#undef XLS_PLOT_INFO
