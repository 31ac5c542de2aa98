// The plot and series layouts of line, step, scatter, bubble and radar charts: each point's
// place against the axes, its marker's rectangle, the lines joining the points and the
// bubbles' sizes, drawn in the type's order.
#pragma once

#include <memory>
#include <vector>

#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_plot_info.h"

class xlsDataPoint;
class xlsMarker;

// The series' pen and brush colours as the painter selected them, before a marker's.
struct xlsMarkerColours {
    int32_t pen = 0;
    int32_t brush = 0;
    // The series' own line colour.
    int32_t line = 0;
};

class xlsLineSeriesInfo : public xlsAxisSeriesInfo {
public:
    using xlsAxisSeriesInfo::xlsAxisSeriesInfo;
    int getType() const override { return xlsChartType::kLine; }
    // Binds the series and keeps one marker rectangle per point layout.
    void init(xlsSeries* bound) override;
    bool isPaintable() const override;
    void layout(xlsWindowDC* dc) override;
    // The marker rectangle of point layout `point`, centred on (x, y).
    virtual void layout(xlsWindowDC* dc, int point, int x, int y);
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    // Straight segments between consecutive marker centres.
    void drawLines(xlsWindowDC* dc);
    // A spline through the marker centres; with a break, one before it and one after it.
    void drawSmoothLines(xlsWindowDC* dc, int breakAt);
    const xlsRectangle* getRect(int point) const;
    // The series' own marker centred on (x, y) in the colours its points take, as the legend
    // draws it in the series' key; nothing when the series shows none.
    void drawMarkerAt(xlsWindowDC* dc, int32_t x, int32_t y) const;

    std::vector<xlsRectangle> rects;
    // Whether the last layout placed the point; lines and markers leave the others out.
    std::vector<bool> placed;
    // A 3-D line's points in the plot's box, one a point, and its ribbon's half depth.
    std::vector<_Vertex3d> vertices3D;
    double halfDepth3D = 0;

protected:
    void clearPlaced() { placed.assign(rects.size(), false); }
    // The marker drawn at the point: the point's own unless automatic, then the series'.
    virtual xlsMarker* markerOf(int point) const;
    void drawMarkers(xlsWindowDC* dc) const;
    // One marker at (x, y) over the series' pen and brush, which are put back after it.
    void drawMarker(xlsWindowDC* dc, xlsMarker* marker, int32_t x, int32_t y) const;
    // The pen and brush of the marker from the series' saved ones.
    virtual void setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker, const xlsMarkerColours& saved) const;
    std::vector<tagBPoint> centres(int first, int end) const;

private:
    // The ribbon's points in the plot's 3-D box, and its drawing (xls_series_3d.cpp).
    void layout3D(xlsWindowDC* dc) override;
    bool draw3D(xlsWindowDC* dc);
};

class xlsScatterSeriesInfo : public xlsLineSeriesInfo {
public:
    using xlsLineSeriesInfo::xlsLineSeriesInfo;
    int getType() const override { return xlsChartType::kScatter; }
    void layout(xlsWindowDC* dc) override;
    using xlsLineSeriesInfo::layout;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;

protected:
    void setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker, const xlsMarkerColours& saved) const override;

public:
    // The last point without a Y value at the last layout; -1: none.
    int lastEmptyPoint = -1;
};

class xlsRadarSeriesInfo : public xlsLineSeriesInfo {
public:
    using xlsLineSeriesInfo::xlsLineSeriesInfo;
    int getType() const override { return xlsChartType::kRadar; }
    void layout(xlsWindowDC* dc) override;
    using xlsLineSeriesInfo::layout;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;

protected:
    xlsMarker* markerOf(int point) const override;
    void setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker, const xlsMarkerColours& saved) const override;
};

// A flat block per category: 4 vertices a point, drawn as one polygon.
class xlsStepSeriesInfo : public xlsLineSeriesInfo {
public:
    using xlsLineSeriesInfo::xlsLineSeriesInfo;
    int getType() const override { return xlsChartType::kStep; }
    void init(xlsSeries* bound) override;
    bool isPaintable() const override;
    void layout(xlsWindowDC* dc) override;
    using xlsLineSeriesInfo::layout;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    static int getVerticesPerDataPoint() { return 4; }

    std::vector<tagBPoint> polygon;
};

struct xlsBubble {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class xlsBubbleSeriesInfo : public xlsAxisSeriesInfo {
public:
    using xlsAxisSeriesInfo::xlsAxisSeriesInfo;
    int getType() const override { return xlsChartType::kBubble; }
    bool isPaintable() const override { return true; }
    void layout(xlsWindowDC* dc) override;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    // The diameter of the point's bubble over an axis of `length` pixels.
    int32_t getBubbleSize(int32_t length, const xlsDataPoint* point, double maxSize, double scale) const;
    // The largest (or the smallest) bubble size of the plot's points.
    double getBubbleLimit(bool smallest) const;

    std::vector<xlsBubble> bubbles;
};

XLS_AXIS_PLOT_INFO(xlsLinePlotInfo, xlsChartType::kLine);
XLS_AXIS_PLOT_INFO(xlsScatterPlotInfo, xlsChartType::kScatter);
XLS_AXIS_PLOT_INFO(xlsBubblePlotInfo, xlsChartType::kBubble);
XLS_AXIS_PLOT_INFO(xlsRadarPlotInfo, xlsChartType::kRadar);

// Steps keep the framework's drawing order.
class xlsStepPlotInfo : public xlsLinePlotInfo {
public:
    using xlsLinePlotInfo::xlsLinePlotInfo;
    const char* className() const override { return "xlsStepPlotInfo"; }
    int getType() const override { return xlsChartType::kStep; }
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;
    void drawSeries(xlsWindowDC* dc, xlsChartSelection* selection) override { xlsPlotInfo::drawSeries(dc, selection); }
};
