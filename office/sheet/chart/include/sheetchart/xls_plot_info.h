// The plot's layout: the plot area's rectangle within the chart, and what the chart types'
// layouts draw inside it (axes, walls, grid lines and series). One plot info is made for
// the chart type and made anew when the type changes.
#pragma once

#include <cstdint>

#include "sheetchart/xls_location_info.h"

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

    // Lays the chart type's axes and series out in the plot rectangle.
    virtual void layout(xlsWindowDC* dc);
    // The plot area's frame, then the chart type's axes and series.
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    void invalidate() { dirty = true; }
    bool isDirty() const { return dirty; }

protected:
    // Where the axes and the chart types' series take their room and draw: the axes'
    // layout and each type's series layout.
    virtual void layoutAxesAndSeries(xlsWindowDC* dc);
    virtual void drawAxesAndSeries(xlsWindowDC* dc, xlsChartSelection* selection);

    xlsChartPainter* painter;
    int16_t type;
    bool dirty = true;
};
