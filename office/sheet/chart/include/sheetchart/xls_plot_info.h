// The plot's layout: the plot area's rectangle within the chart, one series layout per plotted
// series bound in plot order and drawn in the type's order, and what the chart types' layouts
// draw inside it (axes, walls, grid lines). One plot info is made for the chart type and made
// anew when the type changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_location_info.h"
#include "sheetchart/xls_series_info.h"

class xlsChartPainter;
class xlsPlot;

class xlsPlotInfo : public xlsLocationInfo {
public:
    xlsPlotInfo(xlsChartPainter* painter, int16_t chartType) : painter(painter), type(chartType) {}
    const char* className() const override { return "xlsPlotInfo"; }

    int16_t getType() const { return type; }
    xlsPlot* getPlot() const;
    xlsLocation* getLocation() const override;
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kPlotAreaSelection; }

    // Binds the plotted series of the painter's plot to series layouts, in plot order.
    void init();
    // Lays the chart type's axes and series out in the plot rectangle, once until invalidated.
    virtual void layout(xlsWindowDC* dc);
    // The layout when one is due and there is a context to measure on.
    void checkLayout(xlsWindowDC* dc);
    // The plot area's frame, then the chart type's axes and series.
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    void invalidate() { dirty = true; }
    bool isDirty() const { return dirty; }

    // ---- the series layouts ----
    // The series layout of the chart type for the slot; none here.
    virtual std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int /*index*/) { return nullptr; }
    virtual void layoutSeries(xlsWindowDC* dc);
    virtual void drawSeries(xlsWindowDC* dc, xlsChartSelection* selection);
    xlsSeriesInfo* getSeriesInfo(int index) const;
    void setSeriesInfo(int index, std::unique_ptr<xlsSeriesInfo> info);
    int getSize() const { return static_cast<int>(seriesInfos.size()); }

protected:
    // Where the axes and the chart types' series take their room and draw: the axes' layout
    // and each type's series layouts. Here the series alone.
    virtual void layoutAxesAndSeries(xlsWindowDC* dc) { layoutSeries(dc); }
    virtual void drawAxesAndSeries(xlsWindowDC* dc, xlsChartSelection* selection) { drawSeries(dc, selection); }

    xlsChartPainter* painter;
    int16_t type;
    bool dirty = true;
    std::vector<std::unique_ptr<xlsSeriesInfo>> seriesInfos;
};
