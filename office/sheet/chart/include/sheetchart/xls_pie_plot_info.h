// Pie and doughnut layouts: slices laid clockwise from the first-slice angle, kept nearest
// twelve o'clock first (a 3-D pie's back-to-front order), fitted to the plot area with their
// explosions, drawn as wedges (rings for doughnuts); a split pie's second pie or bar beside
// the first (xls_split_pie_slices.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/tq_geometry.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series_info.h"

class xlsDataLabelInfo;
class xlsDataPoint;

// One slice: its point, the ellipse box of its top face and of its bottom face (a copy unless
// the pie is 3-D), and its angles in degrees (0 at three o'clock, counter-clockwise; a slice
// runs clockwise from its start down to its end).
struct _pieSlice {
    int point = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left2 = 0;
    int top2 = 0;
    int right2 = 0;
    int bottom2 = 0;
    double endAngle = 0;
    double startAngle = 0;

    void setBoxes(int l, int t, int r, int b);
    void offsetBoxes(int dx, int dy);
};

// The distance of the slice's nearer edge from twelve o'clock, in whole degrees.
int getNorm(const _pieSlice& slice);

// A default slice colour (RGB) of the chart style for the index among count; 0 without one.
int32_t getDefaultColor(int index, int count, int style);

class xlsPiePlotInfo : public xlsPlotInfo {
public:
    using xlsPlotInfo::xlsPlotInfo;
    const char* className() const override { return "xlsPiePlotInfo"; }
    int getType() const override { return 6; }
    void init() override;
    void layout(xlsWindowDC* dc) override;
    // The first series only.
    void layoutSeries(xlsWindowDC* dc) override;
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    using xlsPlotInfo::draw;
    virtual bool isPaintable() const { return seriesTotal > 0; }
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;

    // The largest total of absolute values among the plot's series.
    double seriesTotal = 0;
};

class xlsPieSeriesInfo : public xlsSeriesInfo {
public:
    xlsPieSeriesInfo(xlsChartPainter* painter, xlsPiePlotInfo* owner, int index)
        : xlsSeriesInfo(painter, index), plotInfo(owner)
    {}
    int getType() const override { return 6; }
    void init(xlsSeries* bound) override;
    bool isPaintable() const override;
    void layout(xlsWindowDC* dc) override;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    void getSelectionRgn(xlsRgn& region) override;
    virtual void layoutSlices(xlsWindowDC* dc);
    void layoutPieOfPieSlices(xlsWindowDC* dc);
    void layoutBarOfPieSlices(xlsWindowDC* dc);
    virtual void layoutLabel(xlsWindowDC* dc);
    void draw3D(xlsWindowDC* dc);
    void drawSideFace(xlsWindowDC* dc, int slice);
    // The wedge of the slice as a closed outline (centre, arc from the end to the start angle).
    std::vector<tagBPoint> getPolygon(int slice) const;
    bool isPointInSlice(float x, float y, int slice, bool useBottom) const;
    // Degrees from the direction p to q (device points, y down), counter-clockwise.
    static int angleBetween(tagBPoint p, tagBPoint q);
    static bool isRectInRect(const xlsRectangle* inner, const xlsRectangle* outer);
    // Points whose colour is still the series' default take the slice colours.
    void updateDataPoint();
    int instanceof (int id) const { return id == 116 || id == 111; }

    // Whether the point stays in the first plot of a split pie.
    bool isInFirstPlot(int point) const;
    // The moved points of a split pie, decided by the plot's split settings.
    std::vector<bool> splitPoints();

    std::vector<_pieSlice> slices;
    int32_t bounds[4] = {0, 0, 0, 0};
    std::vector<xlsPolygon> sliceOutlines;
    xlsPiePlotInfo* plotInfo;
    double total = 0;
    tagBPoint connectors[4] = {};

protected:
    // The slices of a split pie laid out by its kind: the first pie with "Other", then the
    // second plot (a pie, or a bar of stacked boxes).
    void layoutSplitSlices(bool bar);
    // Every box scaled about the extent's centre to fit the plot, re-centred on its centre;
    // the scale.
    double fitSplitPlots();
    void fillOutlines();
    void keepBounds(const _TqRect& box);
    // The slices of every point with a model point round the plot's centre at the radius,
    // from the first-slice angle, in keeping order or in point order.
    void laySlices(int radius, bool explode, bool keepOrder);
    const xlsDataPoint* pointOf(const _pieSlice& slice) const;
    bool isBarSlice(const _pieSlice& slice) const;
    void drawConnectors(xlsWindowDC* dc);
    // Percentages that round to less than 100 in all give one more to the first points.
    void correctPercentages();
    // The label's placement code: its own, the series', else best fit.
    int labelCode(const xlsDataLabelInfo& info) const;
    // Where the label of slice k is centred for the code.
    tagBPoint labelPoint(int k, const xlsDataLabelInfo& info, int code) const;
    // A 3-D pie's slice whose middle lies in the front half.
    bool isFrontSlice(const _pieSlice& slice) const;
    bool isExploded(const _pieSlice& slice) const;
    // A label the user moved, placed from the point its code gives by the fractions of the
    // plot it was moved, with its leader line from that point or the slice's rim.
    void placeMovedLabel(int k, xlsDataLabelInfo& info, int code, tagBPoint from);
    // A label over the chart's title moved aside to just beyond the title's edge.
    void keepClearOfTitle(xlsDataLabelInfo& info) const;
    // Outside-end labels that overlap the next point's move right of it.
    void separateLabels();
    // The slice's wedge filled and (for more than one point) framed.
    void drawSlice(xlsWindowDC* dc, const _pieSlice& slice);

    std::vector<bool> barPoints;
    // A split pie's first pie and its second plot, as fitted.
    _TqRect firstBox = {};
    _TqRect secondBox = {};
};

class xlsDoughnutPlotInfo : public xlsPiePlotInfo {
public:
    using xlsPiePlotInfo::xlsPiePlotInfo;
    const char* className() const override { return "xlsDoughnutPlotInfo"; }
    int getType() const override { return 7; }
    void layoutSeries(xlsWindowDC* dc) override;
    bool isPaintable() const override;
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;
    void tileLayout() {}
};

class xlsDoughnutSeriesInfo : public xlsPieSeriesInfo {
public:
    using xlsPieSeriesInfo::xlsPieSeriesInfo;
    int getType() const override { return 7; }
    void layout(xlsWindowDC* dc) override;
    void layoutSlices(xlsWindowDC* dc) override;
    void layoutLabel(xlsWindowDC* dc) override;
    // Unites this ring's bounds into the rectangle (left, top, right, bottom).
    void updateClipRect(_TqRect& rect) const;
    // Scales the ring to the united bounds, then places the labels.
    void applyClipRect(xlsWindowDC* dc, const _TqRect& rect);
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    void getSelectionRgn(xlsRgn& region) override;
    int instanceof (int id) const { return id == 106 || id == 111; }

    int ringWidth = 0;
};
